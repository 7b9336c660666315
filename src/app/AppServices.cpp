/*
 * Each accessor creates its object on first use, thread-safely, and never deletes it.
 */
#include "AppServices.h"

#include "FeedClient.h"
#include "WorkerThreads.h"

FeedClient& AppServices::feedClient()
{
    static auto* client = new FeedClient; // never destroyed: see the header
    return *client;
}

WorkerThreads& AppServices::workers()
{
    static auto* threads = new WorkerThreads;
    return *threads;
}

#pragma once

class FeedClient;
class WorkerThreads;

// Objects that live as long as the process. They outlive the main window on purpose: a worker that is
// still stuck on a hung server when the window goes keeps using them until the process ends.
namespace AppServices {
FeedClient& feedClient();
WorkerThreads& workers();
} // namespace AppServices

#pragma once

#include <QObject>
#include <QString>
#include <memory>

// A later copy of the program asks the running copy, the holder of the single-instance lock of the same
// key, to show its window. The running copy listens from the moment it holds the lock; a copy that finds
// the lock taken sends its request and ends.
//
// On POSIX the request is a connection to a local socket beside the lock file, in the user's own runtime
// folder; on Windows it raises a named event of the user's session. Either way nothing polls: the
// listener is woken by the system.
class ShowRequestListener : public QObject
{
    Q_OBJECT
public:
    // Listens for the requests under `key`. Create it on the thread that handles the requests (the
    // user-interface thread), and only while this process holds the single-instance lock of `key`: what a
    // copy that ended without cleaning up left behind is taken over.
    explicit ShowRequestListener(const QString& key, QObject* parent = nullptr);
    ~ShowRequestListener() override;

    // False when the system would not let it listen; no request then reaches this copy.
    bool isListening() const;

signals:
    // A later copy asks to see the window. Requests that arrive together may give one signal.
    void showRequested();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// From a copy that did not get the single-instance lock of `key`: asks the holder to show its window.
// True when a listener took the request; false when none listens (the holder is still starting, or ended).
bool requestShow(const QString& key);

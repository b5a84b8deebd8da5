#pragma once

#include <QString>

#include <memory>

class BRVideoChatHelper;
class RTCMediaStream;

// What the media connection tells the open call window; every call on the main thread.
class BRVideoChatHelperDelegate {
public:
    virtual ~BRVideoChatHelperDelegate() = default;
    // The local stream to draw; null when the camera cannot be used.
    virtual void videoChatHelperSetLocalStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                                     const QString& userId) {}
    virtual void videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                                      const QString& userId) {}
    virtual void videoChatHelperCloseWithUserId(BRVideoChatHelper& helper, const QString& userId) {}
    virtual void closeWithVideoChatHelper(BRVideoChatHelper& helper) {}
};

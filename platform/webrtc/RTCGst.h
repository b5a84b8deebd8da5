#pragma once

#include <QString>

typedef struct _GstElement GstElement;

// GStreamer set-up shared by the peer connection and the capture sources.
namespace RTCGst {

// Initialises GStreamer once (any thread); false when it or a needed plugin is missing.
bool ensureInitialized();
// The reason the last ensureInitialized() failed.
QString initError();
// Creates an element of a factory, or null (logged) when the plugin is missing.
GstElement* make(const char* factory, const char* name = nullptr);

}  // namespace RTCGst

#pragma once

#include <QString>
#include <QStringList>

typedef struct _GstElement GstElement;

// The GStreamer side shared by the sound decoder, the clip decoder and the encoder.
namespace GstSupport {

// Starts GStreamer once for the process; safe to call from any thread.
void Init();

// The element followed by the Debian package that ships it: "x264enc (package
// gstreamer1.0-plugins-ugly)".
QString ElementWithPackage(const QString& element);

// "" when every element can be made; otherwise the missing ones, each as ElementWithPackage
// gives it, joined by ", ".
QString MissingElementList(const QStringList& elements);

// "" when every element can be made; otherwise a message naming each missing element and
// the Debian package that holds it.
QString MissingElements(const QStringList& elements);

// The element that decodes or unpacks a stream of the given caps name ("video/x-h264" is
// decoded by avdec_h264), or "" when none is known.
QString ElementFor(const QString& capsName);

// The first error waiting on the pipeline's bus, or "" when there is none yet. Every other
// message waiting is dropped, so that the bus holds no more than one read's worth.
QString TakeBusError(GstElement* pipeline);

} // namespace GstSupport

#pragma once

#include <QString>
#include <QStringList>

// The GStreamer side shared by the sound decoder and the encoder.
namespace GstSupport {

// Starts GStreamer once for the process; safe to call from any thread.
void Init();

// "" when every element can be made; otherwise a message naming each missing element and
// the Debian package that holds it.
QString MissingElements(const QStringList& elements);

} // namespace GstSupport

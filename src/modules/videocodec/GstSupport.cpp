#include "GstSupport.h"

#include <gst/gst.h>
#include <mutex>

namespace {

// The Debian package that ships each element the export uses.
QString PackageOf(const QString& element) {
    static const struct {
        const char* element;
        const char* package;
    } packages[] = {
        {"x264enc", "gstreamer1.0-plugins-ugly"},
        {"avenc_aac", "gstreamer1.0-libav"},
        {"vp9enc", "gstreamer1.0-plugins-good"},
        {"mp4mux", "gstreamer1.0-plugins-good"},
        {"webmmux", "gstreamer1.0-plugins-good"},
        {"opusenc", "gstreamer1.0-plugins-base"},
        {"appsrc", "gstreamer1.0-plugins-base"},
        {"appsink", "gstreamer1.0-plugins-base"},
        {"videoconvert", "gstreamer1.0-plugins-base"},
        {"audioconvert", "gstreamer1.0-plugins-base"},
        {"audioresample", "gstreamer1.0-plugins-base"},
        {"uridecodebin", "gstreamer1.0-plugins-base"},
    };
    for (const auto& entry : packages) {
        if (element == QLatin1String(entry.element))
            return QString::fromLatin1(entry.package);
    }
    return QStringLiteral("a GStreamer plugin package");
}

} // namespace

namespace GstSupport {

void Init() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QString MissingElements(const QStringList& elements) {
    Init();
    QStringList missing;
    for (const QString& element : elements) {
        GstElementFactory* factory = gst_element_factory_find(element.toUtf8().constData());
        if (factory) {
            gst_object_unref(factory);
            continue;
        }
        missing << QStringLiteral("%1 (package %2)").arg(element, PackageOf(element));
    }
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("The video cannot be written: GStreamer element %1 is not installed.")
        .arg(missing.join(QStringLiteral(", ")));
}

} // namespace GstSupport

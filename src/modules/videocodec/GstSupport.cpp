/*
 * Sits between the codec code and GStreamer: one-time initialisation, checking that named elements
 * exist in the registry, turning missing elements into messages naming a package, mapping caps
 * names to decoder or demuxer elements, and draining a pipeline's bus for its first error.
 * MissingElementList starts GStreamer itself, so it can be called before any pipeline is built.
 * Both lookup tables are static arrays searched in order by exact name.
 */
#include "GstSupport.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <mutex>

namespace {

// The Debian package that ships each element the export and the clip decoder use.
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
        {"videoscale", "gstreamer1.0-plugins-base"},
        {"videoflip", "gstreamer1.0-plugins-good"},
        {"audioconvert", "gstreamer1.0-plugins-base"},
        {"audioresample", "gstreamer1.0-plugins-base"},
        {"uridecodebin", "gstreamer1.0-plugins-base"},
        {"qtdemux", "gstreamer1.0-plugins-good"},
        {"matroskademux", "gstreamer1.0-plugins-good"},
        {"avidemux", "gstreamer1.0-plugins-good"},
        {"tsdemux", "gstreamer1.0-plugins-bad"},
        {"avdec_h264", "gstreamer1.0-libav"},
        {"avdec_h265", "gstreamer1.0-libav"},
        {"avdec_mpeg4", "gstreamer1.0-libav"},
        {"avdec_h263", "gstreamer1.0-libav"},
        {"avdec_mpeg2video", "gstreamer1.0-libav"},
        {"vp8dec", "gstreamer1.0-plugins-good"},
        {"vp9dec", "gstreamer1.0-plugins-good"},
        {"dav1ddec", "gstreamer1.0-plugins-bad"},
        {"theoradec", "gstreamer1.0-plugins-base"},
    };
    // An element missing from the table still gets a readable message through the generic phrase
    // below.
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
    // std::call_once runs the body once even when several threads call Init together; the others
    // wait until it has finished, so no caller sees GStreamer half started.
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        gst_pb_utils_init();
    });
}

QString ElementWithPackage(const QString& element) {
    return QStringLiteral("%1 (package %2)").arg(element, PackageOf(element));
}

QString MissingElementList(const QStringList& elements) {
    Init();
    QStringList missing;
    for (const QString& element : elements) {
        // Finding a factory takes a reference; it is released at once because only its existence
        // matters.
        GstElementFactory* factory = gst_element_factory_find(element.toUtf8().constData());
        if (factory) {
            gst_object_unref(factory);
            continue;
        }
        missing << ElementWithPackage(element);
    }
    // Empty when nothing is missing; two missing elements read "a (package x), b (package y)".
    return missing.join(QStringLiteral(", "));
}

QString MissingElements(const QStringList& elements) {
    const QString missing = MissingElementList(elements);
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("The video cannot be written: GStreamer element %1 is not installed.")
        .arg(missing);
}

QString ElementFor(const QString& capsName) {
    static const struct {
        const char* caps;
        const char* element;
    } elements[] = {
        {"video/x-h264", "avdec_h264"},  {"video/x-h265", "avdec_h265"},
        {"video/x-vp8", "vp8dec"},       {"video/x-vp9", "vp9dec"},
        {"video/x-av1", "dav1ddec"},     {"video/mpeg", "avdec_mpeg4"},
        {"video/x-h263", "avdec_h263"},  {"video/x-theora", "theoradec"},
        {"video/quicktime", "qtdemux"},  {"video/x-matroska", "matroskademux"},
        {"video/webm", "matroskademux"}, {"video/x-msvideo", "avidemux"},
        {"video/mpegts", "tsdemux"},
    };
    // The caps name must be the bare structure name; any other name, or one with fields after it,
    // gives "".
    for (const auto& entry : elements) {
        if (capsName == QLatin1String(entry.caps))
            return QString::fromLatin1(entry.element);
    }
    return QString();
}

QString TakeBusError(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    QString text;
    // gst_bus_pop does not wait, so only messages already posted are seen; popping continues after
    // the first error so the bus ends empty, and later errors are discarded.
    while (GstMessage* message = gst_bus_pop(bus)) {
        if (text.isEmpty() && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* gerror = nullptr;
            gst_message_parse_error(message, &gerror, nullptr);
            text = QString::fromUtf8(gerror ? gerror->message : "unknown error");
            g_clear_error(&gerror);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return text;
}

} // namespace GstSupport

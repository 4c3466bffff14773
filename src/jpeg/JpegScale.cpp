#include "jpeg/JpegScale.h"

#include <turbojpeg.h>

QSize ReducedJpegSize(const QSize& pixelSize, const QSize& target) {
    if (target.isEmpty() || target.width() >= pixelSize.width() ||
        target.height() >= pixelSize.height())
        return pixelSize;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best = pixelSize;
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // Only the halving scales: libjpeg-turbo has vector code for them, while the others
        // (3/8, 7/8, ...) run plain C and decode slower than the full size does.
        if (f.num != 1 || (f.denom != 1 && f.denom != 2 && f.denom != 4 && f.denom != 8))
            continue;
        const QSize scaled(TJSCALED(pixelSize.width(), f), TJSCALED(pixelSize.height(), f));
        if (scaled.width() >= target.width() && scaled.height() >= target.height() &&
            qint64(scaled.width()) * scaled.height() < qint64(best.width()) * best.height())
            best = scaled;
    }
    return best;
}

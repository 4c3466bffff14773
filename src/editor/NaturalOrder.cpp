/*
 * Implements the natural name order and the source strip's file order. NaturalCompare walks both
 * names together: digit runs are compared as numbers, and other characters are compared
 * case-folded. NaturalLess breaks its ties with QString's plain order, and OrderPictureFiles sorts
 * the panorama group and the other group with it.
 */
#include "NaturalOrder.h"

#include "pictures/PictureNames.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Compares a and b as described for NaturalLess: <0, 0 or >0.
int NaturalCompare(const QString& a, const QString& b) {
    int i = 0, j = 0;
    const int n = a.size(), m = b.size();
    while (i < n && j < m) {
        if (IsDigit(a.at(i)) && IsDigit(b.at(j))) {
            // Skip leading zeros, then the longer run is the larger number.
            while (i < n && a.at(i) == QLatin1Char('0'))
                ++i;
            while (j < m && b.at(j) == QLatin1Char('0'))
                ++j;
            int ei = i, ej = j;
            while (ei < n && IsDigit(a.at(ei)))
                ++ei;
            while (ej < m && IsDigit(b.at(ej)))
                ++ej;
            // With leading zeros skipped, a longer run is a larger number. For "img2" against
            // "img10" the runs are 1 and 2 digits long, so the result is -1.
            if (ei - i != ej - j)
                return (ei - i) - (ej - j);
            for (; i < ei; ++i, ++j) {
                if (a.at(i) != b.at(j))
                    return a.at(i).unicode() - b.at(j).unicode();
            }
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded();
        const QChar cb = b.at(j).toCaseFolded();
        if (ca != cb)
            return ca.unicode() - cb.unicode();
        ++i;
        ++j;
    }
    // When one name runs out first, the shorter sorts first. "img007" against "img7" gives 0 here,
    // so NaturalLess tells them apart by plain order: '0' comes before '7'.
    return (n - i) - (m - j);
}

} // namespace

bool NaturalLess(const QString& a, const QString& b) {
    const int order = NaturalCompare(a, b);
    if (order != 0)
        return order < 0;
    return a < b;
}

QStringList OrderPictureFiles(const QStringList& names) {
    QStringList panoramas, others;
    for (const QString& name : names) {
        if (!IsSlideFile(name))
            continue;
        if (name.left(8).toLower() == QLatin1String("panorama"))
            panoramas.append(name);
        else
            others.append(name);
    }
    std::sort(panoramas.begin(), panoramas.end(), NaturalLess);
    std::sort(others.begin(), others.end(), NaturalLess);
    return panoramas + others;
}

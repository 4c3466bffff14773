/*
 * Maps each fault kind to two fixed texts through one table: the hyphenated name stored in the
 * thumbnail cache's failure entries and the short word shown on a strip cell. word() and
 * kindName() look the kind up with Find() and give an empty string for a kind the table lacks,
 * such as None.
 */
#include "PictureFault.h"

#include <array>

namespace {

struct KindText {
    PictureFault::Kind kind;
    const char* name; // in the cache's failure entries
    const char* word; // on the cell
};

const std::array<KindText, 8> Kinds{{
    {PictureFault::Kind::Missing, "missing", "Missing"},
    {PictureFault::Kind::NotAFile, "not-a-file", "Not a file"},
    {PictureFault::Kind::Unreadable, "unreadable", "Unreadable"},
    {PictureFault::Kind::Empty, "empty", "Empty"},
    {PictureFault::Kind::NotAPicture, "not-a-picture", "Not a picture"},
    {PictureFault::Kind::Damaged, "damaged", "Damaged"},
    {PictureFault::Kind::TooLarge, "too-large", "Too large"},
    {PictureFault::Kind::NotPlayable, "not-playable", "Cannot play"},
}};

const KindText* Find(PictureFault::Kind kind) {
    for (const KindText& text : Kinds)
        if (text.kind == kind)
            return &text;
    return nullptr;
}

} // namespace

QString PictureFault::word() const {
    const KindText* text = Find(kind);
    return text ? QString::fromLatin1(text->word) : QString();
}

QString PictureFault::kindName() const {
    const KindText* text = Find(kind);
    return text ? QString::fromLatin1(text->name) : QString();
}

// The match is exact and case-sensitive, and an unknown name gives None, so a cache entry whose
// name is not in the table reads back as no fault.
PictureFault::Kind PictureFault::KindNamed(const QString& name) {
    for (const KindText& text : Kinds)
        if (name == QLatin1String(text.name))
            return text.kind;
    return Kind::None;
}

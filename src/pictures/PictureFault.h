#pragma once

#include <QString>

// Why a picture cannot be shown, in the user's words: the kind of trouble, which gives the
// short word a strip cell shows ("Empty", "Damaged", "Not a picture", "Cannot play"), and the
// reason its tooltip and the Sound File tab give ("Empty file", "Damaged HEIF: No 'ftyp'
// box").
struct PictureFault {
    enum class Kind {
        None,
        Missing,     // no file by that name
        NotAFile,    // a folder, a pipe or a device
        Unreadable,  // the file cannot be opened or read
        Empty,       // 0 bytes
        NotAPicture, // bytes of no type the program reads
        Damaged,     // a picture type whose contents are broken or cut short
        TooLarge,    // over the picture size limit, or more than memory allows
        NotPlayable, // a video clip the clip decoder cannot play (damaged, no video, a
                     // missing GStreamer element)
    };

    Kind kind = Kind::None;
    QString reason;

    PictureFault() = default;
    PictureFault(Kind k, QString why) : kind(k), reason(std::move(why)) {}

    bool isFault() const { return kind != Kind::None; }
    QString word() const;

    // The kind as stored in the thumbnail cache's failure entries, and back (None for a
    // name that is not one of them).
    QString kindName() const;
    static Kind KindNamed(const QString& name);

    bool operator==(const PictureFault& other) const {
        return kind == other.kind && reason == other.reason;
    }
};

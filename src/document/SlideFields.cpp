/*
 * Parses a slide's Zoom, Position and Transition text into typed values. It maps transition kinds
 * to and from their names through one table, so reading, writing and listing names all use the
 * same five entries in the same order.
 */
#include "SlideFields.h"

#include "platform/Text.h"

ZoomSetting ReadZoom(const QString& zoom) {
    ZoomSetting setting;
    if (zoom.isEmpty())
        return setting;
    // Any non-empty text counts as present, even without commas. With "50" there is one part, so x
    // and y stay 0 and hasPoint() is false.
    const QStringList parts = zoom.split(QLatin1Char(','));
    setting.present = true;
    setting.hasThreeParts = parts.size() >= 3;
    setting.percent = Text::LeadingNumber(parts.at(0));
    setting.x = parts.size() > 1 ? Text::LeadingNumber(parts.at(1)) : 0.0;
    setting.y = parts.size() > 2 ? Text::LeadingNumber(parts.at(2)) : 0.0;
    return setting;
}

SoundPosition ReadSoundPosition(const QString& position) {
    SoundPosition result;
    // Both "default" and "off" are compared with SameText. Any other non-empty text becomes
    // Seconds holding whatever LeadingNumber reads from it.
    if (position.isEmpty() || Text::SameText(position, QStringLiteral("default")))
        return result;
    if (Text::SameText(position, QStringLiteral("off"))) {
        result.kind = SoundPosition::Kind::Off;
        return result;
    }
    result.kind = SoundPosition::Kind::Seconds;
    result.seconds = Text::LeadingNumber(position);
    return result;
}

namespace {
struct NamedTransition {
    TransitionKind kind;
    const char* name;
};
constexpr NamedTransition Transitions[] = {{TransitionKind::Fade, "Fade"},
                                           {TransitionKind::Cut, "Cut"},
                                           {TransitionKind::BoxOut, "Box Out"},
                                           {TransitionKind::WipeLeft, "Wipe Left"},
                                           {TransitionKind::WipeRight, "Wipe Right"}};
} // namespace

TransitionKind ReadTransition(const QString& transition) {
    if (transition.isEmpty())
        return TransitionKind::Default;
    for (const NamedTransition& t : Transitions) {
        if (Text::SameText(transition, QLatin1String(t.name)))
            return t.kind;
    }
    // A non-empty name missing from the table gives Unknown, which TransitionName turns back into
    // "".
    return TransitionKind::Unknown;
}

QString TransitionName(TransitionKind kind) {
    for (const NamedTransition& t : Transitions) {
        if (t.kind == kind)
            return QLatin1String(t.name);
    }
    return QString();
}

QStringList TransitionNames() {
    QStringList names;
    for (const NamedTransition& t : Transitions)
        names << QLatin1String(t.name);
    return names;
}

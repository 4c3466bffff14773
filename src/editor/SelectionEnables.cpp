/*
 * Maps each selection kind to one row of a fixed table and turns that row into enable and disable
 * calls on named controls. The display time, pre-zoom and three zoom controls go on only for On;
 * the transition combo and rotate button go on for On, or for Conditional when the matching fact
 * in SelectionConditions is true.
 */
#include "SelectionEnables.h"

#include "platform/ControlStates.h"

#include <iterator>

namespace {

constexpr Enable Off = Enable::Off;
constexpr Enable On = Enable::On;
constexpr Enable If = Enable::Conditional;

// Which controls may be used, by selection.
const SelectionEnableRow EnableTable[] = {
    // kind                          time preZoom zoom trans rotate
    {SelectionKind::SourcePicture, Off, Off, Off, Off, If},
    {SelectionKind::SlotPanorama, On, Off, Off, If, Off},
    {SelectionKind::SlotZoomPoint, On, On, On, If, Off},
    {SelectionKind::SlotNoZoomPoint, On, Off, On, If, Off},
    {SelectionKind::Nothing, Off, Off, Off, Off, Off},
};

void Set(ControlStates& states, const char* name, bool on) {
    if (on)
        states.EnableControl(QLatin1String(name));
    else
        states.DisableControl(QLatin1String(name));
}

// Conditional counts only with its fact: a SlotPanorama row on the first slot has
// transitionAllowed false, so cmbTrans goes off.
bool Resolve(Enable enable, bool condition) {
    return enable == On || (enable == If && condition);
}

} // namespace

const SelectionEnableRow& EnableRowFor(SelectionKind kind) {
    for (const SelectionEnableRow& row : EnableTable)
        if (row.kind == kind)
            return row;
    // An unlisted kind falls back to the last row, Nothing, which switches every control off; this
    // holds only while Nothing stays last in the table.
    return EnableTable[std::size(EnableTable) - 1];
}

void ApplySelectionEnables(ControlStates& states, SelectionKind kind,
                           const SelectionConditions& conditions) {
    const SelectionEnableRow& row = EnableRowFor(kind);
    Set(states, "cmbDisplayTime", row.displayTime == On);
    Set(states, "cmbPreZoom", row.preZoom == On);
    for (const char* name : {"btnSetZoom", "btnClearZoom", "lblXY"})
        Set(states, name, row.zoomButtons == On);
    Set(states, "cmbTrans", Resolve(row.transition, conditions.transitionAllowed));
    Set(states, "btnRotate", Resolve(row.rotate, conditions.rotatable));
}

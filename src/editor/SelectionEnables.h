#pragma once

#include <QString>

class ControlStates;

// What is selected, as far as the details panel's controls care.
enum class SelectionKind {
    SourcePicture,
    SlotPanorama,
    SlotZoomPoint,   // a slot whose zoom has a point set
    SlotNoZoomPoint, // a slot with a zoom but no point, or no zoom
    Nothing          // an empty slot, or no selection
};

// How a control of the details panel is set for a kind of selection.
enum class Enable { Off, On, Conditional };

// One line of the table: the kind and the states of the controls in columns. A
// Conditional transition is on unless the slot is the first or follows a panorama; a
// Conditional rotate button is on for an existing JPEG file.
struct SelectionEnableRow {
    SelectionKind kind;
    Enable displayTime; // cmbDisplayTime
    Enable preZoom;     // cmbPreZoom
    Enable zoomButtons; // btnSetZoom, btnClearZoom, lblXY
    Enable transition;  // cmbTrans
    Enable rotate;      // btnRotate
};

const SelectionEnableRow& EnableRowFor(SelectionKind kind);

// The facts the Conditional entries depend on.
struct SelectionConditions {
    bool transitionAllowed = false; // not the first slot, not after a panorama
    bool rotatable = false;         // an existing JPEG file
};

// Enables and disables the panel's controls for the selection through states.
void ApplySelectionEnables(ControlStates& states, SelectionKind kind,
                           const SelectionConditions& conditions);

#pragma once

// What measuring a note list row's preview found, whatever the width it was measured for: bounds of the
// advance of the whole preview on one line (-1: none known). Another width needs no measuring again while it
// lies below the lower bound or above the upper one.
struct NotePreviewMeasure
{
    int atLeast = -1;
    int atMost = -1;
};

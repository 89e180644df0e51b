#pragma once

#include <algorithm>

// The selection of a rich-text controller in document positions: `base` where it began, `extent`
// where it ends (the cursor); a selection made from right to left has its extent before its base.
// Negative offsets mean there is no selection at all.
struct RichTextSelection
{
    int base = -1;
    int extent = -1;

    static RichTextSelection collapsed(int offset) { return {offset, offset}; }
    static RichTextSelection none() { return {}; }

    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    bool isValid() const { return base >= 0 && extent >= 0; }
    bool isCollapsed() const { return base == extent; }

    bool operator==(const RichTextSelection &) const = default;
};

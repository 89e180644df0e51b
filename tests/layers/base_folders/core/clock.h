#pragma once

// A source of the lowest layer, so that the check reads a source beside the planted build file.

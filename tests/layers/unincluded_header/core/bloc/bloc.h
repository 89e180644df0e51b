#pragma once

// Included by no source of core, only by the shared UI above it.
#include <QWidget>

#pragma once

// What the update download reports to the screens.
enum class PcUpdateStatus { Idle, Downloading, Ready, Failed };

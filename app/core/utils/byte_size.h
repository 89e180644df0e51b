#pragma once

#include <QString>

// A number of bytes as people read it, 1024-based: "512 B", "1.5 KB", "1.0 MB", "2.0 GB".
class ByteSize
{
public:
    static QString text(qint64 bytes);
};

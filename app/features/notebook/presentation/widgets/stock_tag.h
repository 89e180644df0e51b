#pragma once

#include <QLabel>

// A stock of a note: the whole stock key ("600519 贵州茅台") in small amber text on an amber tint.
class StockTag : public QLabel
{
    Q_OBJECT
public:
    explicit StockTag(const QString &stockKey, QWidget *parent = nullptr);
};

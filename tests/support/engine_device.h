#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <climits>

// A paint device of a given size that paints through the engine it holds, at 96 dots per inch and a pixel
// ratio of 1: a widget rendered on it reaches the engine's draw calls, where a test keeps what it reads
// (the texts drawn, the pictures drawn) and nothing is drawn.
template <class Engine> class EngineDevice : public QPaintDevice
{
public:
    explicit EngineDevice(QSize size) : m_size(size) {}

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const Engine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return INT_MAX;
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        default:
            return 96;
        }
    }

private:
    QSize m_size;
    mutable Engine m_engine;
};

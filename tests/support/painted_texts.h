#pragma once

#include "support/engine_device.h"

#include <QPaintEngine>
#include <QStringList>
#include <QWidget>

// The texts a widget paints, as it paints them: a view's delegate or a painted widget keeps no label to
// read, and what it cuts to fit ("…") shows only in what it draws. The widget is rendered once onto a
// device that keeps the text of every text item drawn and draws nothing.
namespace PaintedTexts {

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts.append(item.text()); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

inline QStringList of(QWidget *widget)
{
    EngineDevice<RecordingEngine> device(widget->size());
    widget->render(&device);
    return device.engine().texts;
}

} // namespace PaintedTexts

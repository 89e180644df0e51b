#pragma once

#include <QPixmap>
#include <QWidget>

class KLineChartState;

// The 100-px volume area under the price area, with the same x-range so that bars stand under their
// candles. Its bars are drawn again only when the window, the volume maximum or the series changed.
class KLineVolumeArea : public QWidget
{
    Q_OBJECT
public:
    explicit KLineVolumeArea(const KLineChartState &state, QWidget *parent = nullptr);

    void rebuild();
    int layerPaints() const { return m_layerPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Inputs
    {
        int start = -1;
        int count = -1;
        qint64 volumeMax = -1;
        const void *volumes = nullptr;
        const void *candles = nullptr;
        qsizetype size = -1;
        QSize area;

        bool operator==(const Inputs &) const = default;
    };
    Inputs currentInputs() const;

    const KLineChartState &m_state;
    QPixmap m_bars;
    Inputs m_drawn;
    int m_layerPaints = 0;
};

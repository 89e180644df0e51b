#pragma once

#include "features/ai_prediction/presentation/prediction_candles.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

class PredictionChart;
class QLabel;
class QPushButton;
class QStackedLayout;
class QHBoxLayout;
class QVBoxLayout;

// The chart view of the prediction dialog: the information bar, the legend, the chart with the summary
// card over the part that shows no forecast, and the grey note; "暂无预测数据" when there is nothing to
// draw.
class PredictionChartView : public QWidget
{
    Q_OBJECT
public:
    explicit PredictionChartView(QWidget *parent = nullptr);

    void present(const std::optional<QJsonObject> &payload, const PredictionSeries &series);

    PredictionChart *chart() const { return m_chart; }
    bool hasChart() const;
    bool summaryShown() const { return m_summaryShown; }
    // The texts of the information bar's values and of the summary card, for tests.
    QStringList infoTexts() const;
    QStringList summaryTexts() const;
    void toggleSummary();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLegend();
    void fillInfoBar(const std::optional<QJsonObject> &payload, const PredictionSeries &series);
    void fillSummary(const std::optional<PredictionSummary> &summary);
    void placeSummary();
    QPoint summaryPlace(QSize card) const;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_infoBar = nullptr;
    QHBoxLayout *m_infoItems = nullptr;
    QPushButton *m_toggle = nullptr;
    QWidget *m_area = nullptr;
    PredictionChart *m_chart = nullptr;
    QWidget *m_summaryCard = nullptr;
    QVBoxLayout *m_summaryLines = nullptr;
    bool m_summaryShown = true;
    bool m_hasSummary = false;
};

/*
 * Reads one analysis point; both members are required, the time as a whole number and the profit
 * with its fraction, and result() reports what failed.
 */
#include "data/models/analysis_model.h"

#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

AnalysisModel AnalysisModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "AccountAnalysis");
    AnalysisModel model;
    model.m_analysis.snapshotTime = json.whole("snapshotTime");
    model.m_analysis.dailyProfit = json.number("dailyProfit");
    return DataFormatError::valueOf(json.result(std::move(model)));
}

#include "data/models/analysis_model.h"

#include "data/models/json_object_reader.h"

AnalysisModel AnalysisModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "AccountAnalysis");
    AnalysisModel model;
    model.m_analysis.snapshotTime = json.requiredWhole("snapshotTime");
    model.m_analysis.dailyProfit = json.requiredReal("dailyProfit");
    return model;
}

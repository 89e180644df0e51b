#pragma once

#include "domain/entities/account_analysis.h"

#include <QJsonObject>

// One daily analysis point as the dashboard sends it.
class AnalysisModel
{
public:
    // Raises DataFormatError when `snapshotTime` or `dailyProfit` is missing or not a number.
    static AnalysisModel fromJson(const QJsonObject &json);

    AccountAnalysis toEntity() const { return m_analysis; }

private:
    AccountAnalysis m_analysis;
};

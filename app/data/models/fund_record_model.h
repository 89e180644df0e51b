#pragma once

#include "domain/entities/fund_record.h"

#include <QJsonObject>

// A cash record as the dashboard sends it.
class FundRecordModel
{
public:
    // Raises DataFormatError for a missing member or a member of the wrong type.
    static FundRecordModel fromJson(const QJsonObject &json);

    FundRecord toEntity() const { return m_record; }

private:
    FundRecord m_record;
};

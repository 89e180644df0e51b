#pragma once

#include "domain/entities/position_adjustment.h"

#include <QJsonObject>

// A buy or sell of an account as the dashboard's adjustments list sends it.
class PositionAdjustmentModel
{
public:
    // Raises DataFormatError for a missing required member or a member of the wrong type.
    static PositionAdjustmentModel fromJson(const QJsonObject &json);

    PositionAdjustment toEntity() const { return m_adjustment; }

private:
    PositionAdjustment m_adjustment;
};

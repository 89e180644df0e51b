#pragma once

#include "domain/entities/closed_position.h"

#include <QJsonObject>

// A closed position as the dashboard sends it.
class ClosedPositionModel
{
public:
    // Raises DataFormatError for a missing required member or a member of the wrong type.
    static ClosedPositionModel fromJson(const QJsonObject &json);

    ClosedPosition toEntity() const { return m_position; }

private:
    ClosedPosition m_position;
};

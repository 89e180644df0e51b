#include "core/services/reminder_journal.h"

namespace {

// Set while the library loads, by the data layer (ApiReminderJournal).
ReminderJournal::Maker &reminderJournalMaker()
{
    static ReminderJournal::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<ReminderJournal> ReminderJournal::make()
{
    return reminderJournalMaker() ? reminderJournalMaker()() : nullptr;
}

void ReminderJournal::setMaker(Maker maker)
{
    reminderJournalMaker() = std::move(maker);
}

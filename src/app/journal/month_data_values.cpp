// Normalising day lists: types, gaps, text day keys and the fit between base and maximum.
#include <cmath>

#include "app/journal/journal_state.h"
#include "app/journal/day_lists.h"
#include "app/journal/month_data.h"
#include "toolkit/text_utils.h"

namespace app {
namespace {

// The number formed by the first run of decimal digits of a text; nothing when it has none.
std::optional<double> firstDigitRun(const std::string& text) {
    const size_t begin = text.find_first_of("0123456789");
    if (begin == std::string::npos) return std::nullopt;
    double value = 0;
    for (size_t i = begin; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// A stored base or maximum as a number: missing gives fallback, a text its first run of digits.
double storedLimit(const Json* value, double fallback, double textWithoutDigits) {
    if (!value || value->is_null()) return fallback;
    if (value->is_string()) return firstDigitRun(value->get<std::string>()).value_or(textWithoutDigits);
    if (const auto n = qv::toNumber(*value)) return *n;
    return fallback;
}

void setIfChanged(Json& definition, const char* key, double value) {
    const Json* old = qv::member(definition, key);
    if (old && old->is_number() && old->get<double>() == value) return;
    definition[key] = qv::numberJson(value);
}

// Repairs baseVal and max of a numeric definition in place.
void repairLimits(Json& definition) {
    double base = storedLimit(qv::member(definition, "baseVal"), 0, 0);
    if (base < 0) base = 0;
    double max = storedLimit(qv::member(definition, "max"), 10, 0);
    if (max <= base) max = base + 1;
    setIfChanged(definition, "baseVal", base);
    setIfChanged(definition, "max", max);
}

Json normalisedEntry(const Json* entry, bool yesno) {
    if (yesno) return isYes(entry);
    if (!isPresent(entry)) return 0;
    if (entry->is_boolean()) return 1;  // a present boolean is true
    if (entry->is_number()) return *entry;
    if (const auto n = qv::toNumber(*entry)) return qv::numberJson(*n);
    return 0;
}

// The list of name in a division record as a list, day keys written as texts read as days.
Json& dayListOf(Json& division, const std::string& name) {
    Json& slot = division[name];
    if (!slot.is_array()) slot = asDayList(slot);
    return slot;
}

void normaliseDays(Json& list, int lastDay, bool yesno) {
    for (int day = 1; day <= lastDay; ++day) {
        Json value = normalisedEntry(dayEntry(list, day), yesno);
        if (static_cast<size_t>(day) <= list.size())
            list[static_cast<size_t>(day - 1)] = std::move(value);
        else
            list.push_back(std::move(value));
    }
}

Json rebuiltList(const Json& old, int days, bool yesno) {
    Json list = Json::array();
    for (int day = 1; day <= days; ++day) {
        const Json* entry = dayEntry(old, day);
        if (yesno)
            list.push_back(isYes(entry));
        else
            list.push_back(isPresent(entry) ? *entry : Json(0));
    }
    return list;
}

Json rebuiltNotes(const Json& old, int days) {
    Json notes = Json::array();
    for (int day = 1; day <= days; ++day) {
        const Json* note = dayEntry(old, day);
        if (note && note->is_string())
            notes.push_back(*note);
        else if (note && note->is_number())
            notes.push_back(qv::str(*note));  // a number is still readable as a note
        else
            notes.push_back("");
    }
    return notes;
}

}  // namespace

namespace {

// The day list's part of setAllValues; true when the definitions of name are to be repaired.
bool setDayList(JournalState& app, const std::string& name, const std::string& valueType, std::optional<int> lastDay,
                const std::optional<std::string>& month, const std::optional<std::string>& division) {
    const std::string M = month.value_or(app.BB.MONTH);
    const std::string D = division.value_or(app.BB.DIV);
    Json& list = dayListOf(ensureDivision(app.BB.didata, M, D), name);
    normaliseDays(list, std::min(lastDay.value_or(app.today()), kMaxDay), valueType == "yesno");
    return valueType == "numeric";
}

}  // namespace

void setAllValues(JournalState& app, const std::string& name, const std::string& valueType, std::optional<int> lastDay,
                  std::optional<std::string> month, std::optional<std::string> division) {
    if (!setDayList(app, name, valueType, lastDay, month, division)) return;
    // The definitions are repaired; the values stay as recorded, whatever base or maximum the
    // indicator has now (the slider and the graphs fit them where they are drawn).
    forEachDefinition(app.dailyIndicators, [&](Json& definition, const std::string& defName) {
        if (defName == name) repairLimits(definition);
    });
}

DefinitionPlaces definitionPlaces(const Json& indicators) {
    DefinitionPlaces places;
    if (!indicators.is_array()) return places;
    for (size_t i = 0; i < indicators.size(); ++i)
        if (const Json* name = qv::member(indicators[i], "name"); name && name->is_string())
            places[name->get<std::string>()].push_back(i);
    return places;
}

void setAllValues(JournalState& app, const DefinitionPlaces& places, const std::string& name, const std::string& valueType,
                  std::optional<int> lastDay, std::optional<std::string> month, std::optional<std::string> division) {
    if (!setDayList(app, name, valueType, lastDay, month, division)) return;
    if (const auto found = places.find(name); found != places.end())
        for (size_t i : found->second) repairLimits(app.dailyIndicators[i]);
}

void wendleCorrectKeys(JournalState& app) {
    if (app.BB.MONTH.empty() || app.BB.DIV.empty()) return;
    const int days = app.today();
    Json& division = ensureDivision(app.BB.didata, app.BB.MONTH, app.BB.DIV);
    Json* maxes = qv::member(app.lobal, "maxes");
    forEachDefinition(app.dailyIndicators, [&](Json& definition, const std::string& name) {
        Json& slot = division[name];
        slot = rebuiltList(slot, days, itypeOf(definition) == "yesno");
        if (const Json* legacyMax = maxes ? qv::member(*maxes, name) : nullptr;
            legacyMax && !qv::member(definition, "max"))
            definition["max"] = *legacyMax;
    });
    if (app.lobal.is_object()) app.lobal.erase("maxes");
    Json& notes = division["notes"];
    notes = rebuiltNotes(notes, days);
}

}  // namespace app

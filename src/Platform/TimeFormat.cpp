#include "Platform/TimeFormat.h"

#include <cwchar>
#include <langinfo.h>
#include <string>
#include <time.h>

namespace
{
// Every directive letter the language has; anything else is refused before
// the C library could copy it through or give it a meaning of its own.
const wxString kDirectives = "aAbBhcCdDeFgGHIjmMntprRSTuUVwWxXyYzZ%";
// Letters whose alternate form ("%#d") removes leading zeros.
const wxString kNumeric = "dDeFHIjmMrRSTUVWyY";

bool ToLocalTm(const wxDateTime& when, struct tm& out)
{
    if (!when.IsValid())
        return false;
    const wxLongLong ms = when.GetValue();
    wxLongLong seconds = ms / 1000;
    if (ms < 0 && ms % 1000 != 0)
        seconds -= 1; // floor, so times before 1970 keep their second
    const time_t ticks = static_cast<time_t>(seconds.GetValue());
    return localtime_r(&ticks, &out) != nullptr;
}

// One directive ("%x") through the C library, under the thread's locale.
wxString Strftime(wchar_t letter, const struct tm& t)
{
    const wchar_t directive[] = {L'%', letter, L'\0'};
    wchar_t buffer[512];
    const size_t length = wcsftime(buffer, sizeof buffer / sizeof buffer[0], directive, &t);
    return wxString(buffer, length);
}

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// "03:04:05" -> "3:4:5", "00" -> "0", "2009" stays: the leading zeros go
// from every number.
wxString WithoutLeadingZeros(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    bool inNumber = false;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (!inNumber && c == '0' && i + 1 < text.length() && IsDigit(text[i + 1]))
            continue; // a leading zero of a number that goes on
        out += c;
        inNumber = IsDigit(c);
    }
    return out;
}

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The order of day, month and year in the locale's short date ("%m/%d/%y").
DateOrder LocaleDateOrder()
{
    const std::string format = nl_langinfo(D_FMT);
    std::string order; // 'd', 'm', 'y' as they first appear
    auto note = [&order](char field) {
        if (order.find(field) == std::string::npos)
            order += field;
    };
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() && std::string("-_0^#EO").find(format[j]) != std::string::npos)
            ++j;
        if (j >= format.size())
            break;
        switch (format[j]) {
        case 'd': case 'e': note('d'); break;
        case 'm': case 'b': case 'B': case 'h': note('m'); break;
        case 'y': case 'Y': case 'C': case 'G': case 'g': note('y'); break;
        case 'D': note('m'); note('d'); note('y'); break;
        case 'F': note('y'); note('m'); note('d'); break;
        default: break;
        }
        i = j;
    }
    if (!order.empty() && order[0] == 'y')
        return DateOrder::YearMonthDay;
    if (order.find('m') < order.find('d'))
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

wxString LongDate(const struct tm& t)
{
    const wxString weekday = Strftime(L'A', t);
    const wxString month = Strftime(L'B', t);
    const wxString day = wxString::Format("%d", t.tm_mday);
    const wxString year = Strftime(L'Y', t);
    switch (LocaleDateOrder()) {
    case DateOrder::MonthDayYear:
        return weekday + ", " + month + " " + day + ", " + year;
    case DateOrder::YearMonthDay:
        return weekday + ", " + year + " " + month + " " + day;
    case DateOrder::DayMonthYear:
        break;
    }
    return weekday + ", " + day + " " + month + " " + year;
}

// "%c" is the locale's short date and time side by side, as a user's
// regional settings write them; the C library's own %c is its long,
// asctime-like form ("Sun Apr  3 09:05:07 2016"), which "%#c" stands for.
wxString ShortDateAndTime(const struct tm& t) { return Strftime(L'x', t) + " " + Strftime(L'X', t); }

// The plain form "%letter".
wxString PlainForm(wchar_t letter, const struct tm& t)
{
    if (letter == L'c')
        return ShortDateAndTime(t);
    return Strftime(letter, t);
}

// The alternate form "%#letter".
wxString AlternateForm(wchar_t letter, const struct tm& t)
{
    if (letter == L'x')
        return LongDate(t);
    if (letter == L'c')
        return LongDate(t) + " " + Strftime(L'X', t);
    if (letter == L'e') // its blank pad goes as well: the same as %#d
        return WithoutLeadingZeros(Strftime(L'd', t));
    if (kNumeric.Find(letter) != wxNOT_FOUND)
        return WithoutLeadingZeros(Strftime(letter, t));
    return Strftime(letter, t);
}
} // namespace

namespace Platform
{
bool FormatLocalTime(const wxString& format, const wxDateTime& when, wxString& out)
{
    struct tm t {};
    if (!ToLocalTm(when, t))
        return false;
    out.clear();
    for (size_t i = 0; i < format.length(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (++i >= format.length())
            return false;
        const bool alternate = format[i] == '#';
        if (alternate && ++i >= format.length())
            return false;
        const wxUniChar letter = format[i];
        if (kDirectives.Find(letter) == wxNOT_FOUND)
            return false;
        const wchar_t c = static_cast<wchar_t>(letter.GetValue());
        out += alternate ? AlternateForm(c, t) : PlainForm(c, t);
    }
    return true;
}
} // namespace Platform

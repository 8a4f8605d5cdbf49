// Reads the numbers of the settings that a hand-edited or damaged file may
// hold at any value: time stamps, counts and periods in days each come back
// within their own range, so that no sum or product of them overflows and
// the program does what the nearest sensible value asks.
#pragma once

#include <wx/string.h>

class wxConfigBase;

namespace SettingNumbers
{
/// The last second of the year 9999: a later stamp lies in the future.
constexpr long kLatestStamp = 253402300799L;

/// A time in seconds since 1970, 0 when none is stored (`config` may be
/// null); one before 1970 is none (0), one past kLatestStamp is kLatestStamp.
long ReadStamp(const wxConfigBase* config, const wxString& key);
/// A count from 0 to INT_MAX; `defaultValue` when none is stored.
long ReadCount(const wxConfigBase* config, const wxString& key, long defaultValue = 0);
/// A period from 1 to `longest` days; `defaultValue` when none is stored.
long ReadDays(const wxConfigBase* config, const wxString& key, long defaultValue, long longest);
} // namespace SettingNumbers

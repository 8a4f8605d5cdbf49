/*
 * Each reader clamps the stored value, or the default when none is stored or `config` is null,
 * into its own range.
 */
#include "Utility/SettingNumbers.h"

#include <wx/config.h>

#include <algorithm>
#include <climits>

namespace SettingNumbers
{
namespace
{
long ReadIn(const wxConfigBase* config, const wxString& key, long defaultValue, long low,
            long high)
{
    // The default is clamped too: ReadDays with default 0 gives 1, and ReadStamp turns -5 into 0.
    return std::clamp(config ? config->ReadLong(key, defaultValue) : defaultValue, low, high);
}
} // namespace

long ReadStamp(const wxConfigBase* config, const wxString& key)
{
    return ReadIn(config, key, 0, 0, kLatestStamp);
}

long ReadCount(const wxConfigBase* config, const wxString& key, long defaultValue)
{
    return ReadIn(config, key, defaultValue, 0, INT_MAX);
}

long ReadDays(const wxConfigBase* config, const wxString& key, long defaultValue, long longest)
{
    return ReadIn(config, key, defaultValue, 1, longest);
}
} // namespace SettingNumbers

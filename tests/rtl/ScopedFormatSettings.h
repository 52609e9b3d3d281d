#pragma once
// Saves the process-wide format settings and the follow-system switch, and
// puts both back when the test ends, so that one test's settings never leak
// into another's.

#include "rtl/FormatSettings.h"

class ScopedFormatSettings
{
public:
    ScopedFormatSettings() : m_saved(rtl::formatSettings()), m_followed(rtl::formatsFollowSystem())
    {
    }
    explicit ScopedFormatSettings(const rtl::FormatSettings &replacement) : ScopedFormatSettings()
    {
        rtl::formatSettings() = replacement;
    }
    ~ScopedFormatSettings()
    {
        rtl::setFormatsFollowSystem(false);
        rtl::formatSettings() = m_saved;
        rtl::setFormatsFollowSystem(m_followed);
    }
    ScopedFormatSettings(const ScopedFormatSettings &) = delete;
    ScopedFormatSettings &operator=(const ScopedFormatSettings &) = delete;

private:
    rtl::FormatSettings m_saved;
    bool m_followed;
};

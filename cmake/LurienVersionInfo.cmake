# lurien_version_info(<target> DESCRIPTION <text> [ORIGINAL_FILENAME <name>] ...)
# Embeds the version strings of a library or program in its binary, so that
# rtl::readVersionInfo() can read them back from the file.
# (Filled in by the runtime layer's version-information support.)
function(lurien_version_info target)
endfunction()

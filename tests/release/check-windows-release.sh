#!/usr/bin/env bash
# Checks the Windows program as it ships, beside it in BUILD_DIR:
#   - Tessivox.exe carries no debug sections and no symbol table;
#   - THIRD-PARTY-NOTICES.txt names every library compiled in with the Debian
#     version it was built from, the version the Windows libraries folder
#     records, whose upstream part is the version the built library itself
#     declares (its pkg-config file or header), with a licence text for each;
#   - no source is older than what the system's own apt set-up offers for the
#     library's binary package (the release, its updates, its security fixes),
#     unless the build said that the newer source offered could not be
#     fetched: then it is told here as a warning.
#   tests/release/check-windows-release.sh BUILD_DIR WINDOWS_DEPS_DIR
set -euo pipefail

app_dir="$1/Tessivox_artefacts/Release/Standalone"
deps="$2"
exe="$app_dir/Tessivox.exe"
notices="$app_dir/THIRD-PARTY-NOTICES.txt"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ -f "$exe" ]] || { echo "FAIL: no $exe" >&2; exit 1; }
debug_sections="$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')"
[[ -z "$debug_sections" ]] || fail "Tessivox.exe has debug sections: $debug_sections"
symbols="$(x86_64-w64-mingw32-nm "$exe" 2>&1 | head -n 1)"
[[ "$symbols" == *"no symbols"* ]] || fail "Tessivox.exe keeps its symbol table"
echo "Tessivox.exe: $(stat -c %s "$exe") bytes, no debug sections, no symbol table"

[[ -s "$notices" ]] || { echo "FAIL: no $notices" >&2; exit 1; }

# The upstream version in a Debian version: no epoch, no Debian revision, no
# repack suffix (+ds, +dfsg).
upstream() {
    local v="${1#*:}"
    v="${v%-*}"
    echo "${v%%+*}"
}
pc_version() { awk '$1=="Version:"{print $2}' "$deps/lib/pkgconfig/$1.pc"; }
header_define() { awk -v n="$2" '$1=="#define" && $2==n {gsub(/["\r]/, "", $3); print $3}' "$1"; }
juce_header=/usr/share/juce/modules/juce_core/system/juce_StandardHeader.h
juce_version="$(header_define "$juce_header" JUCE_MAJOR_VERSION).$(header_define "$juce_header" JUCE_MINOR_VERSION).$(header_define "$juce_header" JUCE_BUILDNUMBER)"

# name | Debian package | where its version comes from | version the library declares | a binary package of the same source
checks=(
    "JUCE|juce-modules-source|package|$juce_version|"
    "FLAC|flac|source|$(pc_version flac)|libflac12"
    "Vorbis|libvorbis|source|$(pc_version vorbis)|libvorbis0a"
    "Ogg|libogg|source|$(pc_version ogg)|libogg0"
    "libpng|libpng1.6|source|$(pc_version libpng)|libpng16-16"
    "libjpeg-turbo|libjpeg-turbo|source|$(pc_version libjpeg)|libjpeg62-turbo"
    "zlib|libz-mingw-w64-dev|package|$(header_define /usr/x86_64-w64-mingw32/include/zlib.h ZLIB_VERSION)|"
)

for entry in "${checks[@]}"; do
    IFS='|' read -r name package kind declared binary <<<"$entry"
    if [[ "$kind" == source ]]; then
        built="$(awk -v p="$package" '$1==p{print $2}' "$deps/versions")"
    else
        built="$(dpkg-query -W -f='${Version}' "$package")"
    fi
    [[ -n "$built" ]] || { fail "$name: no version of $package was built"; continue; }
    grep -qE "^  $name +$package $(printf '%s' "$built" | sed 's/[.+]/\\&/g') " "$notices" \
        || fail "$name: the notices do not name $package $built"
    grep -qF "$([[ $kind == source ]] && echo "Built from the Debian source package" || echo "From the Debian package") $package, version $built." "$notices" \
        || fail "$name: no licence section for $package $built"
    [[ "$(upstream "$built")" == "$declared" ]] \
        || fail "$name: built from $package $built, but the library declares version $declared"
    if [[ -n "$binary" ]]; then
        offered="$(apt-cache policy "$binary" 2>/dev/null | awk '$1=="Candidate:"{print $2}')"
        offered="${offered%+b[0-9]*}"
        if [[ -n "$offered" && "$offered" != "(none)" ]] && dpkg --compare-versions "$built" lt "$offered"; then
            if grep -qxF "$package $offered" "$deps/unfetched" 2>/dev/null; then
                echo "WARNING: $name: built from $package $built; the archives offer $offered, whose source could not be fetched" >&2
            else
                fail "$name: built from $package $built, older than the $offered the system's archives offer"
            fi
        fi
    fi
    echo "$name: $package $built (the library declares $declared)"
done

for section in debian/copyright COPYING.Xiph LICENSE.md README.ijg; do
    grep -q "^--- $section ---$" "$notices" || fail "the notices quote no $section"
done

((failures == 0)) || exit 1
echo "THIRD-PARTY-NOTICES.txt names every library with the version built, each with its licence"

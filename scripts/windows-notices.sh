#!/usr/bin/env bash
# Prints THIRD-PARTY-NOTICES.txt for Tessivox.exe: every library compiled into
# it, the Debian package it was built from with that package's version, and
# its licence. Libraries built from Debian's sources are read from the Windows
# libraries folder (its versions file and the licence files kept beside the
# libraries); those taken as Debian binary packages, from the package and its
# /usr/share/doc/<package>/copyright. The licences those texts refer to in
# /usr/share/common-licenses follow at the end.
#   scripts/windows-notices.sh WINDOWS_DEPS_DIR
set -euo pipefail

deps="$1"
[[ -f "$deps/versions" ]] || { echo "no versions file in $deps" >&2; exit 1; }

# name | how it came (source or package) | Debian package | what it is in the program
libraries=(
    "JUCE|package|juce-modules-source|the application framework"
    "FLAC|source|flac|FLAC audio (libFLAC)"
    "Vorbis|source|libvorbis|Ogg Vorbis audio (libvorbis, libvorbisfile, libvorbisenc)"
    "Ogg|source|libogg|the Ogg container (libogg)"
    "libpng|source|libpng1.6|PNG images"
    "libjpeg-turbo|source|libjpeg-turbo|JPEG images"
    "zlib|package|libz-mingw-w64-dev|compression, for libpng"
    "MinGW-w64 runtime|package|mingw-w64-x86-64-dev|the Windows C runtime start-up code and winpthreads"
    "GCC runtime|package|g++-mingw-w64-x86-64-posix|the C++ standard library (libstdc++) and libgcc"
)

version_of() {
    local kind="$1" package="$2" v
    if [[ "$kind" == source ]]; then
        v="$(awk -v p="$package" '$1==p{print $2}' "$deps/versions")"
    else
        v="$(dpkg-query -W -f='${Version}' "$package")"
    fi
    [[ -n "$v" ]] || { echo "no version of $package" >&2; exit 1; }
    echo "$v"
}

licence_files() {
    local kind="$1" package="$2"
    if [[ "$kind" == source ]]; then
        local dir="$deps/notices/$package"
        [[ -f "$dir/copyright" ]] || { echo "no licence files of $package in $dir" >&2; exit 1; }
        echo "$dir/copyright"
        find "$dir" -maxdepth 1 -type f ! -name copyright | sort
    else
        [[ -f "/usr/share/doc/$package/copyright" ]] || { echo "no /usr/share/doc/$package/copyright" >&2; exit 1; }
        echo "/usr/share/doc/$package/copyright"
    fi
}

rule="================================================================================"

cat <<'HEAD'
Tessivox.exe: third-party notices

Tessivox is free software under the GNU General Public License, version 3. The
libraries below are compiled into Tessivox.exe. Each comes from Debian's
package of it, named here with its Debian version: built for Windows from the
source package, or as the package holds it. Its copyright and licence texts
follow, as that package gives them.

HEAD
for entry in "${libraries[@]}"; do
    IFS='|' read -r name kind package what <<<"$entry"
    printf '  %-18s %s %s (Debian %s): %s\n' "$name" "$package" "$(version_of "$kind" "$package")" \
        "$([[ $kind == source ]] && echo "source package" || echo package)" "$what"
done

texts=()
for entry in "${libraries[@]}"; do
    IFS='|' read -r name kind package what <<<"$entry"
    printf '\n%s\n%s\n' "$rule" "$name"
    printf '%s, version %s.\n' \
        "$([[ $kind == source ]] && echo "Built from the Debian source package" || echo "From the Debian package") $package" \
        "$(version_of "$kind" "$package")"
    printf '%s\n' "$rule"
    while read -r file; do
        texts+=("$file")
        if [[ "$kind" == package ]]; then
            label="$file"
        elif [[ "$(basename "$file")" == copyright ]]; then
            label="debian/copyright"
        else
            label="$(basename "$file")"
        fi
        printf '\n--- %s ---\n\n' "$label"
        cat "$file"
    done < <(licence_files "$kind" "$package")
done

# The common licences the texts above name by their path on a Debian system.
mapfile -t common < <(cat "${texts[@]}" | grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' | sort -u)
if ((${#common[@]})); then
    printf '\n%s\nLicences referred to above as /usr/share/common-licenses/...\n%s\n' "$rule" "$rule"
    declare -A shown=()
    for file in "${common[@]}"; do
        [[ -f "$file" ]] || continue
        # GPL is GPL-3 under another name.
        real="$(realpath "$file")"
        [[ -z "${shown[$real]:-}" ]] || continue
        shown[$real]=1
        printf '\n--- %s ---\n\n' "$file"
        cat "$file"
    done
fi

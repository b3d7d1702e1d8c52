#!/usr/bin/env bash
# Builds the Windows flavour: Tessivox.exe and its unit tests, TessivoxTests.exe,
# cross-compiled with MinGW-w64 into BUILD_DIR (default build-windows):
#   BUILD_DIR/Tessivox_artefacts/Release/Standalone/Tessivox.exe (stripped)
#   BUILD_DIR/Tessivox_artefacts/Release/Standalone/THIRD-PARTY-NOTICES.txt
#   BUILD_DIR/tests/TessivoxTests.exe
# Installs what is missing (toolchain, Wine), then builds the static third-party
# libraries for Windows from Debian's source packages into a folder outside the
# tree (ORVANDEL_WINDOWS_DEPS, default ~/.cache/orvandel-windows-deps), which is
# kept and reused while the source versions stay the same. Each source is the
# newest that the release's archives offer: the release itself, its updates
# and its security updates, as the system's own apt set-up names them. Apt is
# asked for the sources through a state of this script's own; the system's
# sources and lists are left alone.
#   scripts/build-windows.sh [BUILD_DIR]     JOBS=n sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="$(realpath -m "${1:-build-windows}")"
jobs="${JOBS:-$(nproc)}"
deps="${ORVANDEL_WINDOWS_DEPS:-$HOME/.cache/orvandel-windows-deps}"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
source_packages=(libogg libvorbis flac libpng1.6 libjpeg-turbo)
# The upstream licence files each source package's notice quotes, beside its
# debian/copyright.
declare -A upstream_licences=([libogg]="COPYING" [libvorbis]="COPYING" [flac]="COPYING.Xiph"
    [libpng1.6]="LICENSE" [libjpeg-turbo]="LICENSE.md README.ijg")
# Bumped when the folder's layout changes, so that an older folder is rebuilt.
deps_layout=2

#------------------------------------------------------------------------------
echo "=== Windows toolchain and Wine"
scripts/install-deps.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest dpkg-dev cmake \
    pkg-config juce-modules-source

#------------------------------------------------------------------------------
# Apt with a state of our own: deb-src lines for the release this system runs,
# our own lists and cache. Nothing of the system's apt set-up changes.
apt_state="$deps.apt"
mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/sources.list.d"
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
# The archives this system already installs from for its release, its
# updates and its security updates, each asked for its sources: security
# fixes reach the updates and security archives first.
sources=""
while read -r uri release component; do
    case "$release" in
        "$codename" | "$codename-updates" | "$codename-security") sources+="deb-src $uri $release $component"$'\n' ;;
    esac
done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' | sort -u)
[[ "$sources" == *" $codename main"* ]] || { echo "No package archive for $codename is configured" >&2; exit 1; }
[[ "$sources" == *" $codename-security "* ]] || echo "warning: no security archive for $codename is configured; the sources may lack security fixes" >&2
if ! cmp -s <(printf '%s' "$sources") "$apt_state/sources.list"; then
    printf '%s' "$sources" >"$apt_state/sources.list"
    rm -f "$apt_state"/lists/*Sources* # lists of other archives: fetch afresh
fi
private_apt=(-o "Dir::Etc::SourceList=$apt_state/sources.list"
    -o "Dir::Etc::SourceParts=$apt_state/sources.list.d"
    -o "Dir::State::Lists=$apt_state/lists"
    -o "Dir::Cache=$apt_state/cache"
    -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")

# Fetched once a day at most: the versions change with a point release or a
# security update.
if [[ -z "$(find "$apt_state/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]]; then
    apt-get "${private_apt[@]}" update -qq
fi

# The source packages' files, fetched once into a folder per version and kept:
# the newest version of each that the archives offer and deliver. When the
# newest cannot be fetched, the newest that can is built, and that is said
# here and recorded for the check of the shipped program.
source_cache="$apt_state/sources"
# Every version of a source package the archives offer, newest first.
versions_offered() {
    local all=() i j t
    mapfile -t all < <(apt-cache "${private_apt[@]}" showsrc "$1" \
        | awk -v p="$1" '$1=="Package:"{ours=($2==p)} ours && $1=="Version:"{print $2}' | sort -u)
    for ((i = 1; i < ${#all[@]}; i++)); do
        for ((j = i; j > 0; j--)); do
            dpkg --compare-versions "${all[j]}" gt "${all[j - 1]}" || break
            t="${all[j]}" && all[j]="${all[j - 1]}" && all[j - 1]="$t"
        done
    done
    printf '%s\n' "${all[@]}"
}
fetch_source() {
    local p="$1" v="$2" dir="$source_cache/$1/${2//:/_}"
    [[ -f "$dir/.complete" ]] && return 0
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && apt-get "${private_apt[@]}" source --download-only -qq "$p=$v" >"$dir.log" 2>&1); then
        touch "$dir/.complete"
        return 0
    fi
    rm -rf "$dir"
    return 1
}

versions=""
unfetched=""
declare -A source_version
for p in "${source_packages[@]}"; do
    source_version[$p]=""
    while read -r v; do
        [[ -n "$v" ]] || continue
        if fetch_source "$p" "$v"; then
            source_version[$p]="$v"
            break
        fi
        echo "warning: the archives offer $p $v, but its source could not be fetched" \
            "($(grep -m1 -E '^(E|W):' "$source_cache/$p/${v//:/_}.log" || true)); trying the next older one" >&2
        unfetched+="$p $v"$'\n'
    done < <(versions_offered "$p")
    [[ -n "${source_version[$p]}" ]] || { echo "No source of $p could be fetched" >&2; exit 1; }
    versions+="$p ${source_version[$p]}"$'\n'
done
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"
versions+="googletest $gtest_version"$'\n'
versions+="toolchain $($triple-g++-posix -dumpversion)"$'\n'
versions+="layout $deps_layout"$'\n'

#------------------------------------------------------------------------------
if [[ -f "$deps/versions" ]] && cmp -s "$deps/versions" <(printf "%s" "$versions"); then
    echo "=== Windows libraries: reusing $deps"
else
    echo "=== Windows libraries: building into $deps"
    rm -rf "$deps" "$deps.src"
    mkdir -p "$deps.src"
    for p in "${source_packages[@]}"; do
        v="${source_version[$p]}"
        upstream="${v#*:}"
        # The files were checked against the archive's signed lists when
        # fetched; the uploaders' own signatures cannot be checked here.
        dpkg-source -x "$(ls "$source_cache/$p/${v//:/_}"/*.dsc)" "$deps.src/$p-${upstream%-*}" >"$deps.src/$p.unpack.log" 2>&1 \
            || {
                cat "$deps.src/$p.unpack.log" >&2
                exit 1
            }
    done

    # What the notices quote, kept with the libraries: the sources go below.
    for p in "${source_packages[@]}"; do
        src="$(find "$deps.src" -maxdepth 1 -mindepth 1 -type d -name "$p-*" | head -n1)"
        mkdir -p "$deps/notices/$p"
        for f in debian/copyright ${upstream_licences[$p]}; do
            [[ -f "$src/$f" ]] || { echo "$p has no $f to quote in the notices" >&2; exit 1; }
            cp "$src/$f" "$deps/notices/$p/$(basename "$f")"
        done
    done

    cross=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVANDEL_WINDOWS_DEPS="$deps"
        -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW)
    build_library() {
        local name="$1"
        shift
        local src
        src="$(find "$deps.src" -maxdepth 1 -mindepth 1 -type d -name "$name-*" | head -n1)"
        echo "--- $(basename "$src")"
        cmake -S "$src" -B "$deps.src/build-$name" "${cross[@]}" "$@" >"$deps.src/$name.log" 2>&1 \
            && cmake --build "$deps.src/build-$name" -j"$jobs" >>"$deps.src/$name.log" 2>&1 \
            && cmake --install "$deps.src/build-$name" >>"$deps.src/$name.log" 2>&1 \
            || {
                tail -n 40 "$deps.src/$name.log" >&2
                exit 1
            }
    }

    build_library libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    build_library libvorbis -DBUILD_TESTING=OFF
    build_library flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
        -DBUILD_CXXLIBS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF
    build_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
    build_library libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cp -r /usr/src/googletest "$deps.src/googletest-src"
    build_library googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

    # JUCE's JPEG reader includes jpegint.h, which the library does not install.
    cp "$(find "$deps.src" -maxdepth 2 -path '*libjpeg-turbo-*/jpegint.h' | head -n1)" "$deps/include/"
    # Under MinGW jconfig.h takes `boolean` from <rpcndr.h> when that came
    # first; JUCE includes jpeglib.h inside a namespace of its own, which then
    # has no `boolean`. C++ gets the same typedef in every case.
    sed -i "s/^#ifndef __RPCNDR_H__\b/#if defined(__cplusplus) || !defined(__RPCNDR_H__)/" "$deps/include/jconfig.h"
    grep -q '__cplusplus' "$deps/include/jconfig.h" || { echo "jconfig.h: no boolean guard to adjust" >&2; exit 1; }
    # A static libFLAC must be compiled against as such; flac.pc does not say so.
    sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DFLAC__NO_DLL/' "$deps/lib/pkgconfig/flac.pc"

    rm -rf "$deps.src"
    printf '%s' "$versions" >"$deps/versions"
fi
# Newer sources the archives offer that could not be fetched, this time.
printf '%s' "$unfetched" >"$deps/unfetched"

#------------------------------------------------------------------------------
echo "=== Windows build in $build_dir"
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DORVANDEL_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DJUCE_DIR="$(dirname "$(dpkg -L juce-modules-source | grep -m1 '/JUCEConfig.cmake$')")" \
    -DORVANDEL_BUILD_ORVANDEL=OFF -DORVANDEL_BUILD_BENCH=OFF -DORVANDEL_BUILD_TOOLS=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build_dir" -j"$jobs" --target Tessivox_Standalone TessivoxTests

app_dir="$build_dir/Tessivox_artefacts/Release/Standalone"
# As shipped: without the symbols and debug sections the build leaves in.
$triple-strip --strip-all "$app_dir/Tessivox.exe"
scripts/windows-notices.sh "$deps" >"$app_dir/THIRD-PARTY-NOTICES.txt"

echo "Built $app_dir/Tessivox.exe and its THIRD-PARTY-NOTICES.txt"

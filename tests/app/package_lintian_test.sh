#!/usr/bin/env bash
# Builds the Debian package as the "package" preset does (Debian's build
# flags with every hardening feature, stripped) in a build folder of its own,
# and checks it with lintian: not a single error or warning. Prints lintian's
# whole output, informational tags included.
#
# The one difference: the program is compiled without debugging information
# (dpkg-buildflags' own MAINT_STRIP variable), which the package strips
# anyway; that saves time in the test command.
set -euo pipefail
source_dir="$1"
build_dir="$2"
launcher="${3:-}"
jobs="${4:-2}"

configure=(cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DGEWINNRECHNER_DEBIAN_BUILD_FLAGS=ON
           -DGEWINNRECHNER_BUILD_TESTS=OFF -DGEWINNRECHNER_BUILD_BENCHMARKS=OFF)
if [ -n "$launcher" ]; then
    configure+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
fi
export DEB_CXXFLAGS_MAINT_STRIP="-g"
# Always this configuration, whatever an earlier run left in the cache.
mkdir -p "$build_dir"
rm -f "$build_dir/CMakeCache.txt"
"${configure[@]}" >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" -j "$jobs" >"$build_dir.build.log" 2>&1 || { tail -50 "$build_dir.build.log"; exit 1; }
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack >cpack.log 2>&1) || { cat "$build_dir/cpack.log"; exit 1; }
package="$(ls "$build_dir"/*.deb)"
echo "package: $(basename "$package")"

status=0
# No maintainer scripts: installing and removing leave everything else alone.
control="$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sed 's|^\./||' | grep -v '^$' | LC_ALL=C sort | xargs)"
if [ "$control" != "control md5sums" ]; then
    echo "control files: $control (expected: control md5sums)"
    status=1
fi
# The manual pages in their sections, the documentation Debian expects.
contents="$(dpkg-deb --contents "$package" | awk '{ print $6 }')"
for file in ./usr/share/man/man1/gewinnrechner.1.gz ./usr/share/man/de/man1/gewinnrechner.1.gz \
            ./usr/share/doc/gewinnrechner/copyright ./usr/share/doc/gewinnrechner/changelog.Debian.gz; do
    grep -qxF "$file" <<<"$contents" || { echo "missing in the package: $file"; status=1; }
done
if zcat <(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/man/man1/gewinnrechner.1.gz) |
        grep -q '^\.SH ÜBERSICHT'; then
    echo "the English section holds the German manual page"
    status=1
fi

output="$(lintian --display-info --fail-on error,warning "$package" 2>&1)" || {
    echo "lintian finds errors or warnings:"
    status=1
}
echo "lintian $(lintian --version | sed 's/^Lintian v//'):"
echo "${output:-(no output)}"
exit "$status"

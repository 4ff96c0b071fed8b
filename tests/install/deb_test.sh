# deb_test.sh BUILD WORK VERSION: makes the Debian package of BUILD with
# CPack in WORK, installs it with dpkg, runs what it put in place, removes it
# and checks that nothing is left. Status 77 (skipped) when not root or when
# the package is already installed here (it is not ours to remove).
set -eu
build=$1 work=$2 version=$3
if [ "$(id -u)" != 0 ]; then
  echo "skipped: dpkg -i needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' navo-toolkit 2>/dev/null | grep -q installed; then
  echo "skipped: navo-toolkit is already installed on this machine"
  exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
# Slim images tell dpkg to leave out manual pages and documents.
excluded() { grep -qs "^path-exclude=*$1" /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/*; }

rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" > cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/navo-toolkit_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no navo-toolkit_${version}_*.deb in $work"

# What the package says of itself.
[ "$(dpkg-deb -f "$deb" Package)" = navo-toolkit ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
dpkg-deb -f "$deb" Maintainer | grep -q . || fail "no maintainer"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "no dependencies"
dpkg-deb -c "$deb" | grep -q ' ./usr/bin/navo$' || fail "navo not under /usr/bin"
dpkg-deb -c "$deb" | grep -q ' ./usr/share/man/man1/navo.1.gz$' || fail "navo.1 not compressed"
listing=$(dpkg-deb -c "$deb")
for f in share/man/it/man1/navo.1.gz share/locale/it/LC_MESSAGES/navo-toolkit.mo \
  share/vim/vimfiles/ftdetect/navo.vim share/vim/vimfiles/syntax/navo.vim \
  share/bash-completion/completions/navo; do
  echo "$listing" | grep -q " ./usr/$f\$" || fail "no /usr/$f in the package"
done

# The hand-made Depends against what dpkg-shlibdeps finds in the programs
# (where dpkg-dev is installed): every library package must be named.
if command -v dpkg-shlibdeps > /dev/null; then
  mkdir -p "$work/unpacked/debian"
  dpkg-deb -x "$deb" "$work/unpacked"
  printf 'Source: navo-toolkit\n\nPackage: navo-toolkit\nArchitecture: any\n' \
    > "$work/unpacked/debian/control"
  found=$(cd "$work/unpacked" && dpkg-shlibdeps -O usr/bin/* 2> /dev/null | sed 's/^shlibs:Depends=//')
  depends=$(dpkg-deb -f "$deb" Depends)
  for name in $(echo "$found" | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
    echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g' | grep -qx "$name" ||
      fail "Depends lacks $name (dpkg-shlibdeps: $found)"
  done
fi

trap 'dpkg -r navo-toolkit > /dev/null 2>&1 || true' EXIT
dpkg -i "$deb" > "$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log"; fail "dpkg -i"; }

for p in navo keycards indexer drawdemo grafind launcher cardcheck card2html cardbuild; do
  [ -x /usr/bin/$p ] || fail "/usr/bin/$p"
  /usr/bin/$p --version | grep -q "^$p (NAVO toolkit) $version\$" || fail "$p --version"
  if ! excluded /usr/share/locale; then
    LANGUAGE=it LC_ALL=C.UTF-8 /usr/bin/$p --help | grep -q "^Uso: $p " || fail "$p --help in Italian"
  fi
  if ! excluded /usr/share/man; then
    man -w $p | grep -q "^/usr/share/man/man1/$p.1" || fail "man -w $p"
  fi
done
for f in NAVO.TXT NAVO.IND KEYCARDS.TXT KEYCARDS.IND; do
  [ -s /usr/share/navo-toolkit/$f ] || fail "/usr/share/navo-toolkit/$f"
done
[ -f /usr/share/doc/navo-toolkit/copyright ] || fail "copyright"  # kept even by slim images
excluded /usr/share/doc || [ -f /usr/share/doc/navo-toolkit/LICENSE ] || fail "licence"
# The installed launcher finds the installed modules: the indexer as a
# module, on the installed guide, in a folder of its own.
cp /usr/share/navo-toolkit/NAVO.TXT "$work/"
(cd "$work" && echo NAVO | launcher indexer > launcher.log 2>&1) ||
  { cat "$work/launcher.log"; fail "launcher indexer"; }
grep -q "schede indicizzate" "$work/launcher.log" || fail "the module did not index"
cmp -s "$work/NAVO.IND" /usr/share/navo-toolkit/NAVO.IND || fail "the module's index differs"

dpkg -r navo-toolkit > "$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r"; }
trap - EXIT
if dpkg-query -W -f='${Status}' navo-toolkit 2>/dev/null | grep -q ' installed'; then
  fail "still installed after dpkg -r"
fi
for left in /usr/bin/navo /usr/bin/launcher /usr/lib/navo-toolkit /usr/share/navo-toolkit \
  /usr/share/man/man1/navo.1.gz /usr/share/doc/navo-toolkit /usr/include/navo-toolkit; do
  [ ! -e "$left" ] || fail "$left is left after dpkg -r"
done
echo "navo-toolkit $version: installed, run and removed"

# Debian packages the build and the tests need; sourced by scripts/run and scripts/test.
BUILD_PACKAGES="build-essential cmake pkg-config gettext zip
  libwxgtk3.2-dev libwxsqlite3-3.2-dev libsqlcipher-dev libssl-dev libboost-dev
  libgtk-3-dev libx11-dev libxfixes-dev libxres-dev libxcb-xfixes0-dev libxtst-dev libxdamage-dev wx3.2-i18n xdg-utils
  tango-icon-theme librsvg2-bin"
TEST_PACKAGES="libgtest-dev xvfb xauth x11-utils x11-xkb-utils openbox trayer xdotool xclip sqlite3 sqlcipher locales tzdata poppler-utils"

# Installs those of the given packages that are missing; sudo only when not root,
# and without sudo a normal user is told what to ask for.
install_missing() {
  local missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing:$missing" >&2
      echo "Installing them needs root or sudo, and sudo is not installed. Ask an administrator" >&2
      echo "to install them (the whole list is in scripts/packages.sh), then run this command again." >&2
      return 1
    fi
    sudo="sudo"
  fi
  echo "Installing:$missing"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

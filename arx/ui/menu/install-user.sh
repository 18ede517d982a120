#!/bin/sh
# The per-user part of the installation: VornUi's menu file goes into the user's application-data
# folder, where "C:vorn_init" loads it from (Autodesk\ApplicationPlugins\Vorn\VORNMenu\vorn.cuix).
# That folder is the platform's CSIDL_APPDATA: $XDG_CONFIG_HOME when it is an absolute path,
# otherwise $HOME/.config. Run it once per user, from the installation folder or anywhere else.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
case "${XDG_CONFIG_HOME:-}" in
  /*) appdata=$XDG_CONFIG_HOME ;;
  *) appdata=${HOME:-/tmp}/.config ;;
esac
target=$appdata/Autodesk/ApplicationPlugins/Vorn/VORNMenu
mkdir -p "$target"
# Copied beside the old file and renamed over it, so that a host never reads half a menu.
cp "$here/VORNMenu/vorn.cuix" "$target/.vorn.cuix.$$"
mv -f "$target/.vorn.cuix.$$" "$target/vorn.cuix"
echo "install-user: the menu is $target/vorn.cuix"

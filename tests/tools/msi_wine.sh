#!/usr/bin/env bash
# The MSI under Wine, in a fresh prefix of its own (build/wineprefix-msi):
#   silent install of an older package: files, Start-menu shortcut, Apps & features entry;
#   silent upgrade to the release package: one entry, the new version, config.ini kept;
#   the installed program starts and shows its window; a daily task armed through
#   the window registers the logon task;
#   silent uninstall: files, shortcut, entry and logon task gone, config.ini kept.
# Needs scripts/package (build/dist, build/package/stage) and the Windows build
# (build/windows/dormero_probe.exe). It takes minutes; not part of scripts/test.
source "$(dirname "$0")/../../scripts/lib.sh"

ensure_packages "${PACKAGE_APT_PACKAGES[@]}"
DIST="$BUILD/dist"
STAGE="$BUILD/package/stage"
NEW_MSI=$(ls "$DIST"/Dormero-*-x64.msi 2>/dev/null | head -n 1)
PROBE="$BUILD/windows/dormero_probe.exe"
[ -f "$NEW_MSI" ] && [ -d "$STAGE" ] || { log "run scripts/package first"; exit 1; }
[ -f "$PROBE" ] || { log "run the Windows build first (build/windows/dormero_probe.exe)"; exit 1; }

failures=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then log "ok: $what"; else log "FAILED: $what"; failures=$((failures + 1)); fi
}

# The older package: the same files under a lower version.
version=$(msiinfo export "$NEW_MSI" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }')
old_version="${version%.*}.$(( ${version##*.} - 1 ))"
work=$(mktemp -d)
OLD_MSI="$work/Dormero-old.msi"
(cd "$STAGE" && wixl -a x64 -D Version="$old_version" -o "$OLD_MSI" "$ROOT/installer/Dormero.wxs" 2>/dev/null)
cp "$NEW_MSI" "$work/Dormero-new.msi"
cp "$PROBE" "$work/"

export DORMERO_WINEPREFIX="$BUILD/wineprefix-msi"
rm -rf "$DORMERO_WINEPREFIX"
start_wine
# No menu entries on the host for the shortcut the package makes.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

unix() { winepath -u "$1" 2>/dev/null; }
APP=$(unix 'C:\Program Files\Dormero')
# The package asks for the all-users Start menu (ALLUSERS=1); Wine's msi puts the
# shortcut into the installing user's menu all the same, so both places are looked at.
LNK_ALL=$(unix 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Dormero.lnk')
LNK_USER=$(unix 'C:\users\'"$(id -un)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Dormero.lnk')
shortcut_there() { [ -f "$LNK_ALL" ] || [ -f "$LNK_USER" ]; }
shortcut_gone() { [ ! -e "$LNK_ALL" ] && [ ! -e "$LNK_USER" ]; }
JOB=$(unix 'C:\windows\Tasks\Dormero Task.job')
winwork=$(winepath -w "$work")
uninstall_entry() {  # the Apps & features values of the installed product, or nothing
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } /DisplayName.*Dormero/ { found = key } END { print found }'
}
entry_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }

log "install $old_version"
wine msiexec /i "$winwork\\Dormero-old.msi" /qn
check "the program is installed" test -f "$APP/Dormero.exe"
check "its console companion is installed" test -f "$APP/Dormero.com"
for lang in "$ROOT"/Languages/*.ini; do
  check "language file $(basename "$lang")" cmp -s "$lang" "$APP/Languages/$(basename "$lang")"
done
check "Start-menu shortcut" shortcut_there
key=$(uninstall_entry)
check "Apps & features entry" test -n "$key"
check "its publisher" test "$(entry_value "$key" Publisher)" = "Brindel Ltd."
check "its version $old_version" test "$(entry_value "$key" DisplayVersion)" = "$old_version"
# Apps & features takes an MSI product's icon from its registration, not from DisplayIcon.
product_icon() {
  wine reg query 'HKCR\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^  */, ""); print; exit }'
}
icon=$(product_icon)
check "its icon" test -n "$icon" -a -f "$(unix "$icon")"

# Settings beside the program: the folder keeps them.
printf '\xff\xfe' >"$APP/config.ini"
printf '[Settings]\r\nLanguage=English\r\nShowFuture=0\r\nFiveRember=0\r\nMsgIDs=4711\r\n' | iconv -f UTF-8 -t UTF-16LE >>"$APP/config.ini"
cp "$APP/config.ini" "$work/config.before"
# The web services at a closed local port: nothing leaves the machine.
printf '[Services]\r\nHost=http://127.0.0.1:9\r\n' >"$APP/services.ini"

log "upgrade to $version"
wine msiexec /i "$winwork\\Dormero-new.msi" /qn
key=$(uninstall_entry)
check "one Apps & features entry, version $version" test "$(entry_value "$key" DisplayVersion)" = "$version"
check "the older product is gone" test "$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -c 'DisplayName.*Dormero')" = 1
check "the new program is in place" cmp -s "$STAGE/Dormero.exe" "$APP/Dormero.exe"
check "config.ini kept through the upgrade" cmp -s "$work/config.before" "$APP/config.ini"

log "start the installed program and arm a daily task"
(cd "$work" && wine 'C:\Program Files\Dormero\Dormero.exe' >/dev/null 2>&1 &)
check "the installed program shows its window" wine "$winwork\\dormero_probe.exe" wait 60
wine "$winwork\\dormero_probe.exe" click Daily 10 >/dev/null
sleep 1
wine "$winwork\\dormero_probe.exe" click "Start Task" 10 >/dev/null
for _ in $(seq 20); do [ -f "$JOB" ] && break; sleep 1; done
check "arming a daily task registered the logon task" test -f "$JOB"
wineserver -k
wineserver -w

log "uninstall"
wine msiexec /x "$winwork\\Dormero-new.msi" /qn
check "the program is gone" test ! -e "$APP/Dormero.exe"
check "its console companion is gone" test ! -e "$APP/Dormero.com"
check "the language files are gone" test ! -e "$APP/Languages"
check "the shortcut is gone" shortcut_gone
check "the logon task is gone" test ! -e "$JOB"
check "the Apps & features entry is gone" test -z "$(uninstall_entry)"
check "the user's config.ini stays" test -f "$APP/config.ini"

rm -rf "$work"
if [ $failures -ne 0 ]; then log "$failures check(s) failed"; exit 1; fi
log "MSI install, upgrade and uninstall under Wine: all checks passed"

# Building the MSI (sourced by scripts/package and tests/tools/msi_wine.sh).

MSI_UPGRADE_CODE="{6F1D6B43-2B0A-4C63-9B57-3E5F0D1C8A21}"

# msi_product_code VERSION: the same version always gets the same product code,
# so a rebuild of an installed version is refused by Windows Installer
# ("another version of this product is already installed") instead of being
# installed beside it.
msi_product_code() {
  python3 -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), "Dormero x64 " + sys.argv[2])).upper())' \
    "$MSI_UPGRADE_CODE" "$1"
}

# pe_file_version FILE: the file version of a program's version resource
# (VS_FIXEDFILEINFO), or nothing.
pe_file_version() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at >= 0:
    ms, ls = struct.unpack_from("<II", data, at + 8)
    print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
}

# msi_query MSI SQL...: each statement on the package's database.
msi_query() {
  local msi=$1 q
  shift
  for q in "$@"; do
    msibuild "$msi" -q "$q" >/dev/null 2>&1 || { log "FAILED: on $(basename "$msi"): $q"; return 1; }
  done
}

# msi_build STAGE VERSION OUT: the package of the staged files under that version.
msi_build() {
  local stage=$1 version=$2 out=$3
  (cd "$stage" && wixl -a x64 -D Version="$version" -D ProductCode="$(msi_product_code "$version")" \
    -o "$out" "$stage/Dormero.wxs" 2>"$out.log") || { cat "$out.log" >&2; rm -f "$out.log"; return 1; }
  rm -f "$out.log"
  # wixl lists every file unversioned; Windows Installer compares a program's
  # version before it replaces it, so both programs get theirs.
  local file version_of
  for file in Dormero.exe:DormeroExe Dormero.com:DormeroCom; do
    version_of=$(pe_file_version "$stage/${file%%:*}")
    [ -n "$version_of" ] || { log "FAILED: ${file%%:*} has no version resource"; return 1; }
    msi_query "$out" "UPDATE \`File\` SET \`Version\` = '$version_of' WHERE \`File\` = '${file##*:}'" || return 1
  done
  # What wixl cannot write:
  # - the program folder at the end of the machine PATH, taken off again on removal
  #   ("=" set, "-" remove on uninstall, "*" the system's variable; "[~];" appends);
  # - ARPINSTALLLOCATION, the install folder in Apps & features (an immediate
  #   property action; wixl makes every custom action deferred);
  # - the upgrade's upper bound taken inclusive (attribute 512): Windows Installer
  #   compares three numbers, so another build of the same three is replaced too;
  # - "Dormero.exe /close" of the installed program (type 34: a program in a folder,
  #   98 with "go on whatever it answers"), before an older package is removed or
  #   this one is: a running copy would keep its files in use and its task in
  #   memory. It ends the copy with message 0x80E and waits a bounded time; only
  #   when the installed program says it knows the switch (CLOSESWITCH). The
  #   logon task and the settings stay, so the program installed next arms the
  #   task again at the next logon. Immediate, as a deferred action cannot run
  #   before RemoveExistingProducts (1401).
  msi_query "$out" \
    'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)' \
    "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`, \`Component_\`) VALUES ('MachinePath', '=-*PATH', '[~];[INSTALLDIR]', 'DormeroCom')" \
    "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)" \
    "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)" \
    "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('SetInstallLocation', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')" \
    "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('SetInstallLocation', 'NOT Installed', 1001)" \
    "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('EndRunningCopy', 98, 'INSTALLDIR', '\"[INSTALLDIR]Dormero.exe\" /close')" \
    "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('EndRunningCopy', 'CLOSESWITCH AND (Installed OR WIX_UPGRADE_DETECTED)', 1300)" \
    "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
    "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$MSI_UPGRADE_CODE', '$version', 513, 'WIX_UPGRADE_DETECTED')"
}

#!/usr/bin/env bash
# Validates the AppStream metainfo strictly and fails on every issue the
# validator reports, errors, warnings and infos alike, except the two below,
# accepted on purpose. Pedantic remarks, which --strict lets pass, pass here
# too.
#
#   check-metainfo.sh APPSTREAMCLI validate FILE
#   check-metainfo.sh APPSTREAMCLI validate-tree PREFIX
#
# Accepted, as the validator of AppStream 1.0 (Debian 13) reports them:
# - url-homepage-missing: the project has no homepage, and a made-up address
#   would send users nowhere.
# - developer-info-missing: AppStream 1.0 names the developer in a
#   <developer> element, which the validator of AppStream 0.16 (Debian 12)
#   does not know and fails under --strict, while 1.0's validator calls the
#   older <developer_name> deprecated and still misses the new one; no form
#   passes both, and both releases are checked.
set -u
[ $# -eq 3 ] || { echo "usage: $0 APPSTREAMCLI validate|validate-tree PATH" >&2; exit 2; }
appstreamcli=$1 command=$2 path=$3
accepted='^[[:space:]]*[WI]: org\.quendle\.Quendle:~: (url-homepage-missing|developer-info-missing)$'

output=$("$appstreamcli" "$command" --no-net --strict "$path" 2>&1)
rc=$?
printf '%s\n' "$output"
issues=$(printf '%s\n' "$output" | grep -E '^[[:space:]]*[EWI]: ')
unexpected=$(printf '%s\n' "$issues" | grep -Ev "$accepted" | grep -v '^$')
if [ -n "$unexpected" ]; then
  echo "FAIL: the validator reports:" >&2
  printf '%s\n' "$unexpected" >&2
  exit 1
fi
# A failure with nothing reported but what is accepted passes; one that
# reports nothing at all (an unreadable file, a crash) does not.
if [ "$rc" -ne 0 ] && [ -z "$issues" ]; then
  echo "FAIL: $appstreamcli $command exited with $rc" >&2
  exit 1
fi
echo "ok: the metainfo validates, with no issue but those this script accepts"

#!/usr/bin/env bash
# What `make run` does before the program starts: the shell's profile
# (language, application plug-ins) and, on first run, the local server
# "LOCAL" with its demonstration database "Demo" and a demonstration user.
# The passwords are settings: KEST_DEMO_ADMIN_PASSWORD (the server's
# administrator) and KEST_DEMO_PASSWORD (the user KEST_DEMO_USER); the
# database keeps only their salted hashes.
set -euo pipefail
bin="$1"
server="${KEST_DEMO_SERVER:-LOCAL}"
user="${KEST_DEMO_USER:-demo}"
admin_pw="${KEST_DEMO_ADMIN_PASSWORD:-admin}"
user_pw="${KEST_DEMO_PASSWORD:-demo}"

"$bin/modeler-setup" "$server"

admin() { KEST_ADMIN_PASSWORD="$admin_pw" KEST_USER_PASSWORD="$user_pw" "$bin/modeldb-admin" "$@"; }
if ! admin list-dbs "$server" 2>/dev/null | grep -qx "Demo"; then
  admin seed "$server"
  admin add-user "$server" Demo "$user"
  main_group="$(admin list-groups "$server" Demo | head -n 1)"
  admin grant "$server" Demo "$main_group" "$user" 2
  echo "Demonstration database Demo on server $server: log in as $user (password from KEST_DEMO_PASSWORD, default \"demo\")."
fi

#!/bin/sh
# Runs a test program that mounts small drives. Mounting needs root; a user without it gets a
# user and mount namespace of their own where that is allowed, so the mounts stay private to
# the test and vanish with it. Otherwise the program runs as it is and skips those tests.
if [ "$(id -u)" -ne 0 ] && unshare -rm true 2>/dev/null; then
    exec unshare -rm "$@"
fi
exec "$@"

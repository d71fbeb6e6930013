#!/bin/sh
# Runs a command as if FOLDER lay on a drive that can be pulled, in a mount namespace of its own
# whose /sys holds only a made-up entry for FOLDER's device: "stick" (a removable medium) or
# "usb-disk" (a fixed medium on a USB bus, as USB hard disks and SSDs report themselves).
# Usage: as_hot_pluggable.sh stick|usb-disk FOLDER COMMAND [ARGUMENT...]. Needs root.
exec unshare -m sh -c '
set -e
kind=$1 folder=$2
shift 2
number=$(stat -c "%Hd:%Ld" "$folder")
mount --make-rprivate /
mount -t tmpfs karvelin-sys /sys
mkdir -p /sys/dev/block /sys/bus/usb
if [ "$kind" = stick ]; then
    disk=/sys/devices/platform/card/block/sdx
    flag=1
else
    mkdir -p /sys/devices/usb1/1-1
    ln -s /sys/bus/usb /sys/devices/usb1/1-1/subsystem
    disk=/sys/devices/usb1/1-1/block/sdx
    flag=0
fi
mkdir -p "$disk"
echo "$flag" >"$disk/removable"
ln -s "$disk" "/sys/dev/block/$number"
exec "$@"
' sh "$@"

# The rooms of src/ in their order, and what one room may use of another: the table that
# scripts/check-layers (includes) and scripts/check-link-layers (calls) both follow. The order
# and its reasons are told at the top of scripts/check-layers. Sourced, not run.

# The rank of a room; rooms of one rank stand side by side and use none of each other.
rank_of() {
  case "$1" in
    dosrt) echo 0 ;;
    process) echo 10 ;;
    console) echo 20 ;;
    console/vga) echo 30 ;;
    console/terminal/profile) echo 39 ;;
    console/terminal/input | console/terminal/output) echo 40 ;;
    console/terminal/hold) echo 41 ;;
    console/terminal | console/window | console/web | console/dos | console/windows) echo 42 ;;
    record) echo 50 ;;
    screens | appfile) echo 60 ;;
    appfile/dos) echo 61 ;;
    appfile/windows) echo 62 ;;
    door) echo 65 ;;
    door/windows) echo 66 ;;
    run) echo 70 ;;
    *) echo "" ;;
  esac
}

# The device a room belongs to, if any: a device's rooms use no other device's.
device_of() {
  case "$1" in
    console/terminal | console/terminal/*) echo terminal ;;
    console/window) echo window ;;
    console/web) echo web ;;
    console/dos) echo dos ;;
    console/windows) echo windows ;;
    *) echo "" ;;
  esac
}

# Whether `room` may use `target` (include its headers, call its code); says why not on standard
# output.
refusal() {
  local room=$1 target=$2
  [ "$room" = "$target" ] && return 0
  local rank target_rank device target_device
  rank=$(rank_of "$room")
  target_rank=$(rank_of "$target")
  device=$(device_of "$room")
  target_device=$(device_of "$target")
  if [ "$room" = dosrt ]; then
    echo "the DOS runtime uses nothing but its own room"
  elif [ -n "$device" ] && [ -n "$target_device" ] && [ "$device" != "$target_device" ]; then
    echo "the device $device uses the device $target_device"
  elif [ "$target_rank" -gt "$rank" ]; then
    echo "of the room $target above it"
  elif [ "$target_rank" -eq "$rank" ]; then
    echo "of the room $target beside it"
  fi
}


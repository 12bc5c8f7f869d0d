#!/usr/bin/env bash
# Breaks copies of the sample data tree one file at a time, as disks and
# downloads break them (cut in half, random bytes, empty, a wrong magic), plays
# each copy in the test mode through a part of the game that reads that file,
# and counts the trees whose damage is said in exactly one line that names the
# file (and member) and why, with no second line.
#
#   tools/damaged_trees.sh [-j jobs] [-o folder] [-f regex] [-s] [build folder]
#
#   -j  runs this many trees at once (3)
#   -o  keeps the work (survey, results, what each run said) in this folder;
#       without it a folder under /tmp is used and removed
#   -f  runs only the cases whose name matches the extended regex
#   -s  only surveys: lists what each play-through reads, breaks nothing
#
# The build folder (build-test by default) holds oskavind, oskatool and the
# sample tree (targets oskavind, oskatool and sample_data). Needs strace, which
# tells the files and archive members a run reads, and perl. A run of all the
# cases takes some minutes; ./test does not run it.
#
# The cases: every file of the tree that a play-through opens, every archive
# member it reads, the save slot the load list reads and the settings file.
# Files are cut to half their size, filled with random bytes, emptied, and
# given a wrong magic when they begin with one (VPAC, VTL1, RIFF, BM, ...).
# Members are cut to half their stored size, filled with random bytes, given a
# size of 0, and given a wrong magic. Each case runs in the first play-through
# that reads its file, in a copy of the tree of its own; the lines the intact
# tree gives in that play-through are not counted.
#
# A case is "right" when the run ends normally with exactly one new line that
# names the file (its host file, and "member NAME") and says why. Otherwise it
# is "silent" (nothing said of a file the run read), "unnamed" (lines, none
# naming it), "several" (more than one new line), "crash" (the run did not end
# normally or a sanitizer spoke), "unreached" (the broken file was not
# opened: the damage took the run elsewhere) or "error" (the case could not be
# set up or judged). A settings file is said line by line: its case is right
# when every new line names the file (an empty settings file is no fault and
# gives none).
#
# What a run reads comes from its system calls: the files it opens, and the
# blocks of an archive it reads after each opening. A member that shares its
# blocks with others is taken as read when, hidden from the directory, its
# play-through says something of it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
self="$here/$(basename "${BASH_SOURCE[0]}")"

# ---------------------------------------------------------------------------
# Play-throughs: timed input for the test mode, from start-up.

# The show skipped at 2.3 s, the title's cards and menu, a new game: the field's
# first frame comes at about 6.4 s (as the whole-program tests time it).
title_new_game() {
  printf '2300 tap Return 40\n2600 tap Return 40\n3100 tap Return 40\n5000 tap Up 40\n5300 tap Return 40\n'
}
# Lines "<ms> <command>" timed from the field's first frame.
from_field() { awk '{ $1 = $1 + 6400; print }'; }
quit_at() { printf '%d close\n%d tap Return 40\n' "$1" $(($1 + 200)); }

scenario() {
  case "$1" in
    show) # the logo movie and the opening show played out, then the title
      printf '30000 tap Return 40\n31000 tap Return 40\n'
      quit_at 33000 ;;
    menu) # the command menu: items (a walnut used), field magic (a heal), equipment, status, formation
      title_new_game
      {
        printf '2000 tap Return 40\n4300 tap Return 40\n4800 tap Down 40\n5100 tap Return 40\n'
        printf '5600 tap Return 40\n6100 tap Return 40\n6400 tap Return 40\n6900 tap Return 40\n'
        printf '7400 tap Space 40\n7700 tap Space 40\n8200 tap Return 40\n8500 tap Down 40\n'
        printf '8800 tap Down 40\n9100 tap Return 40\n9600 tap Return 40\n10100 tap Return 40\n'
        printf '10600 tap Return 40\n11700 tap Space 40\n12000 tap Space 40\n'
        local t=12300 n
        for n in 3 4 5; do # equipment, status, formation: opened, looked at, left
          printf '%d tap Return 40\n' $t
          for ((i = 0; i < n; ++i)); do printf '%d tap Down 40\n' $((t + 300 + 300 * i)); done
          printf '%d tap Return 40\n%d tap Return 40\n' $((t + 2000)) $((t + 2800))
          printf '%d tap Space 40\n%d tap Space 40\n%d tap Space 40\n' $((t + 3600)) $((t + 4000)) $((t + 4400))
          t=$((t + 5000))
        done
        quit_at $t
      } | from_field ;;
    battle) # the fight at the battle post, a dozen rounds
      title_new_game
      {
        printf '2000 tap Return 40\n4300 down Right\n4660 up Right\n4700 down Up\n5000 up Up\n5200 tap Space 40\n'
        for ((t = 10000; t < 29000; t += 350)); do printf '%d tap Return 40\n' $t; done
        quit_at 31000
      } | from_field ;;
    town) # into the town, past the item shop to the drum lottery, one turn
      title_new_game
      {
        printf '2000 tap Return 40\n4500 down Left\n6000 up Left\n7300 down Down\n7900 up Down\n'
        printf '8300 down Left\n9100 up Left\n9300 tap Space 40\n9900 tap Return 40\n10300 down Left\n10600 up Left\n'
        printf '12000 down Right\n12360 up Right\n12500 down Up\n13030 up Up\n13300 tap Space 40\n'
        printf '14300 tap Return 40\n15000 tap Return 40\n15700 tap Return 40\n'
        printf '16400 tap Space 40\n16800 tap Space 40\n17200 tap Space 40\n'
        printf '17600 down Down\n18400 up Down\n18500 down Right\n18900 up Right\n19000 down Down\n19200 up Down\n'
        printf '22000 tap Return 40\n25500 tap Space 40\n29500 tap Return 40\n30500 tap Return 40\n'
        printf '31200 tap Space 40\n32000 tap Return 40\n'
        quit_at 33000
      } | from_field ;;
    save) # a new game saved at the wayside shrine into slot 1
      title_new_game
      {
        printf '2000 tap Return 40\n4500 down Left\n4750 up Left\n5000 down Up\n5150 up Up\n5500 tap Space 40\n'
        printf '9500 tap Return 40\n10500 tap Return 40\n11200 tap Return 40\n'
        quit_at 12400
      } | from_field ;;
    load) # the title's load list, slot 1 loaded, a step
      printf '2300 tap Return 40\n2600 tap Return 40\n3100 tap Return 40\n5100 tap Return 40\n'
      printf '5700 tap Return 40\n6100 tap Return 40\n8800 tap Up 40\n'
      quit_at 9500 ;;
    *) echo "no play-through $1" >&2; return 1 ;;
  esac
}
scenarios="show menu battle town save load"

# ---------------------------------------------------------------------------
# Helpers in perl.

# noise <seed> <count>: that many bytes of a fixed pseudo-random sequence.
noise() {
  perl -e 'my ($s, $n) = @ARGV; binmode STDOUT;
    my $out = ""; for (1 .. $n) { $s = ($s * 1103515245 + 12345) & 0x7fffffff; $out .= chr(($s >> 16) & 255) }
    print $out' "$1" "$2"
}

# The seed of a case: its name's checksum.
seed_of() { printf '%s' "$1" | cksum | cut -d' ' -f1; }

# patch_at <file> <offset> <bytes file>: writes the bytes at offset, in place.
patch_at() { dd of="$1" bs=1 seek="$2" conv=notrunc status=none < "$3"; }

# Whether a file begins with a magic: four letters or digits, or "BM".
magic_of() {
  perl -e 'open my $f, "<", $ARGV[0] or exit 1; binmode $f; read $f, my $b, 4;
    exit(($b =~ /^[A-Za-z0-9]{4}$/ || $b =~ /^BM/) ? 0 : 1)' "$1"
}
# spoil_magic <file> [<offset>]: the byte there (the first) changed to another
# letter, for a wrong magic.
spoil_magic() {
  perl -e 'my ($p, $at) = @ARGV; open my $f, "+<", $p or die; binmode $f; seek $f, $at, 0; read $f, my $b, 1;
    seek $f, $at, 0; print $f ($b eq "X" ? "Y" : "X")' "$1" "${2:-0}"
}

# members <archive>: "name offset size" for each member, from oskatool.
members() { "$tool" pak list "$1"; }

# set_member_size <archive> <member> <size>: the member's directory size.
set_member_size() {
  perl -e 'my ($p, $m, $size) = @ARGV; open my $f, "+<", $p or die; binmode $f;
    read $f, my $h, 8; my $n = unpack "v", substr($h, 4, 2);
    for my $i (0 .. $n - 1) { seek $f, 8 + 24 * $i, 0; read $f, my $e, 24;
      (my $name = substr($e, 0, 16)) =~ s/\0.*//s;
      if (lc $name eq lc $m) { seek $f, 8 + 24 * $i + 20, 0; print $f pack("V", $size); exit 0 } }
    die "no member $m\n"' "$1" "$2" "$3"
}

# hide_member <archive> <member>: the member's name spoilt, so that no lookup
# finds it.
hide_member() {
  perl -e 'my ($p, $m) = @ARGV; open my $f, "+<", $p or die; binmode $f;
    read $f, my $h, 8; my $n = unpack "v", substr($h, 4, 2);
    for my $i (0 .. $n - 1) { seek $f, 8 + 24 * $i, 0; read $f, my $e, 24;
      (my $name = substr($e, 0, 16)) =~ s/\0.*//s;
      if (lc $name eq lc $m) { seek $f, 8 + 24 * $i, 0; print $f "~"; exit 0 } }
    die "no member $m\n"' "$1" "$2"
}

# What one run read, from its strace files: "file <relative path>" for each
# file of the tree it opened, "member <archive> <name> <unique|ambiguous>" for
# each archive member it read. An archive is reopened for each member read,
# and the C library reads it in blocks from a block boundary, so a member is
# taken as read when the blocks of one opening cover it whole; the first
# block, read with the directory, counts only when nothing else was read.
survey_reads() {
  local tree=$1 listing=$2
  shift 2
  perl -e '
    my ($tree, $listing, @files) = @ARGV;
    my (%dir, %count);
    open my $l, "<", $listing or die;
    while (<$l>) { my ($a, $name, $off, $size) = split; push @{$dir{$a}}, [$name, $off, $size]; $count{$a}++ }
    my (%file, %member);
    my $finish = sub {
      my ($arch, $ranges) = @_;
      my @r = sort { $a->[0] <=> $b->[0] } @$ranges;
      my @u;
      for (@r) { if (@u && $_->[0] <= $u[-1][1]) { $u[-1][1] = $_->[1] if $_->[1] > $u[-1][1] } else { push @u, [@$_] } }
      my $covered = sub { my ($s, $e) = @_; for (@u) { return 1 if $_->[0] <= $s && $e <= $_->[1] } 0 };
      my $beyond = grep { $_->[1] > 4096 } @u;
      my @c = grep { $_->[2] > 0 && $covered->($_->[1], $_->[1] + $_->[2]) && (!$beyond || $_->[1] + $_->[2] > 4096) } @{$dir{$arch}};
      my $kind = (@c == 1 && $beyond) ? "unique" : "ambiguous";
      for (@c) { my $k = "$arch $_->[0]"; $member{$k} = $kind unless ($member{$k} // "") eq "unique" }
    };
    for my $path (@files) {
      open my $s, "<", $path or next;
      my (%open, %pos, %ranges);
      while (<$s>) {
        if (/^openat\([^,]*, "[^"]*", ([A-Z_|]+).*\)\s*=\s*(\d+)<([^>]*)>$/) {
          my ($flags, $fd, $host) = ($1, $2, $3);
          next if $flags =~ /O_WRONLY|O_RDWR|O_DIRECTORY/ || index($host, "$tree/") != 0;
          my $rel = substr($host, length($tree) + 1);
          $file{$rel} = 1;
          if ($dir{$rel}) { $open{$fd} = $rel; $pos{$fd} = 0; $ranges{$fd} = [] }
        } elsif (/^read\((\d+)<[^>]*>, .*\)\s*=\s*(\d+)$/ && exists $open{$1}) {
          push @{$ranges{$1}}, [$pos{$1}, $pos{$1} + $2] if $2 > 0;
          $pos{$1} += $2;
        } elsif (/^lseek\((\d+)<[^>]*>, .*\)\s*=\s*(\d+)$/ && exists $open{$1}) {
          $pos{$1} = $2;
        } elsif (/^close\((\d+)<[^>]*>\)\s*=\s*0$/ && exists $open{$1}) {
          $finish->($open{$1}, $ranges{$1});
          delete $open{$1};
        }
      }
      $finish->($open{$_}, $ranges{$_}) for keys %open;
    }
    print "file $_\n" for sort keys %file;
    print "member $_ $member{$_}\n" for sort keys %member;
  ' "$tree" "$listing" "$@"
}

# ---------------------------------------------------------------------------
# One run: the play-through in a tree, with its saves under home; what it said
# goes to <out>.err, its strace files to <out>.st.*. The exit code is kept in
# <out>.code.
run_game() {
  local tree=$1 home=$2 play=$3 out=$4 settings=${5:-}
  scenario "$play" > "$out.script"
  mkdir -p "$home"
  local code=0
  (
    cd "$tree"
    export OSKAVIND_TEST=1 OSKAVIND_TEST_SCRIPT="$out.script" OSKAVIND_TEST_TRACE="$out.trace"
    export XDG_DATA_HOME="$home" SDL_AUDIODRIVER=dummy
    # Leaks cannot be looked for under strace; ./test does that.
    export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    unset OSKAVIND_TEST_FAULTS OSKAVIND_SETTINGS
    [ -n "$settings" ] && export OSKAVIND_SETTINGS="$settings"
    exec strace -f -ff -qq -y -s 0 -e trace=openat,read,lseek,close -o "$out.st" "$game"
  ) 2> "$out.err" || code=$?
  echo "$code" > "$out.code"
}

# The lines a run said that the intact tree did not, with the tree's path and
# the home's made alike.
new_lines() {
  local err=$1 tree=$2 home=$3 base=$4
  grep -a '^oskavind: ' "$err" | sed -e "s#$tree#TREE#g" -e "s#$home#HOME#g" | grep -axvF -f "$base" || true
}

# ---------------------------------------------------------------------------
# The survey: each play-through on the intact tree.
survey() {
  mkdir -p "$work/survey"
  : > "$work/listing"
  local a
  while IFS= read -r a; do
    members "$sample/$a" | awk -v a="$a" '{ print a, $1, $2, $3 }' >> "$work/listing"
  done < <(cd "$sample" && find . -iname '*.pak' -type f | sed 's#^\./##' | sort)
  rm -rf "${work:?}/intact" "${work:?}/home"
  cp -r "$sample" "$work/intact"
  local play
  for play in $scenarios; do
    local out="$work/survey/$play"
    # The load list reads the slot the save play-through wrote.
    run_game "$work/intact" "$work/home" "$play" "$out"
    if [ "$(cat "$out.code")" != 0 ]; then
      echo "the intact tree's $play play-through ended with code $(cat "$out.code"):" >&2
      tail -n 20 "$out.err" >&2
      exit 1
    fi
    new_lines "$out.err" "$work/intact" "$work/home" /dev/null > "$out.base"
    survey_reads "$work/intact" "$work/listing" "$out".st.* > "$out.reads"
    rm -f "$out".st.*
    printf '%-7s reads %3d files and %3d archive members; says %d lines\n' "$play" \
      "$(grep -c '^file ' "$out.reads")" "$(grep -c '^member ' "$out.reads")" "$(wc -l < "$out.base")"
  done
  # The load play-through needs the slot the save play-through wrote.
  [ -f "$work/home/oskavind/DATA0000.DAT" ] || { echo "the save play-through wrote no slot" >&2; exit 1; }
  cp "$work/home/oskavind/DATA0000.DAT" "$work/slot"
  local ambiguous
  ambiguous=$(for play in $scenarios; do awk -v p="$play" '$1 == "member" && $4 == "ambiguous" { print p, $2, $3 }' \
    "$work/survey/$play.reads"; done)
  echo "$(printf '%s' "$ambiguous" | grep -c . || true) members to probe"
  printf '%s\n' "$ambiguous" | grep . | tr '\n' '\0' |
    xargs -0 -P "$jobs" -I{} bash "$self" --probe "$work" "$sample" "$game" "$tool" {} > "$work/probed" || true
  for play in $scenarios; do
    {
      awk '$1 == "file" || ($1 == "member" && $4 == "unique")' "$work/survey/$play.reads"
      awk -v p="$play" '$1 == p { print "member", $3, $4, "probed" }' "$work/probed"
    } > "$work/survey/$play.read"
  done
  printf '[Software\\KZP\\MIRVALEK]\nWordSkip = 1\nFrameSkip = 1\nBGMVolume = dword:00000064\n' > "$work/settings"
}

# The load play-through finds the slot the save play-through wrote.
with_slot() {
  mkdir -p "$2/oskavind"
  [ "$1" = load ] && cp "$work/slot" "$2/oskavind/DATA0000.DAT"
  return 0
}

# Whether a play-through reads an archive member that the system calls cannot
# tell apart from its neighbours: with the member hidden, something said names
# it. Prints "member <archive> <name> probed" when it does.
probe() {
  local play a m
  read -r play a m <<< "$1"
  local dir="$work/probes/$play-${a//\//_}-$m"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$sample" "$dir/tree"
  hide_member "$dir/tree/$a" "$m"
  with_slot "$play" "$dir/home"
  run_game "$dir/tree" "$dir/home" "$play" "$dir/run"
  if new_lines "$dir/run.err" "$dir/tree" "$dir/home" "$work/survey/$play.base" | grep -aqiF "$m"; then
    echo "$play member $a $m probed"
  fi
  rm -rf "$dir"
}

# The cases, "<play> <kind> <file> [<member>] <damage>", each file in the first
# play-through that reads it.
list_cases() {
  local play seen="$work/seen"
  : > "$seen"
  for play in $scenarios; do
    local r="$work/survey/$play.read"
    while read -r what a m _; do
      case "$what" in
        file)
          grep -qxF "file $a" "$seen" && continue
          echo "file $a" >> "$seen"
          [ -f "$sample/$a" ] || continue
          local d
          for d in half noise empty magic; do
            [ $d = magic ] && ! magic_of "$sample/$a" && continue
            echo "$play file $a $d"
          done ;;
        member)
          grep -qxF "member $a $m" "$seen" && continue
          echo "member $a $m" >> "$seen"
          local d
          for d in half noise empty magic; do
            if [ $d = magic ]; then
              local off size
              read -r off size < <(awk -v a="$a" -v m="$m" '$1 == a && $2 == m { print $3, $4 }' "$work/listing")
              [ "$size" -ge 4 ] || continue
              dd if="$sample/$a" bs=1 skip="$off" count=4 status=none > "$work/head"
              magic_of "$work/head" || continue
            fi
            echo "$play member $a $m $d"
          done ;;
      esac
    done < "$r"
  done
  local d
  for d in half noise empty magic; do echo "load slot DATA0000.DAT $d"; done
  for d in half noise empty utf16; do echo "show settings settings.ini $d"; done
}

# ---------------------------------------------------------------------------
# One case: break a copy of the tree, play, judge. Prints one result line,
# "<verdict> <case>", then the new lines indented.
run_case() {
  local line=$1 play kind a m d
  read -r play kind a m d <<< "$line"
  case "$kind" in member) ;; *) d=$m; m= ;; esac
  local name
  name=$(printf '%s' "$kind-$a-$m-$d" | tr '/\\ ' '___')
  local dir="$work/trees/$name"
  rm -rf "$dir"
  mkdir -p "$dir"
  # Stays so when the case cannot be run to its end.
  echo "error $line" > "$dir/result"
  local tree="$dir/tree" home="$dir/home" settings=
  cp -r "$sample" "$tree"
  with_slot "$play" "$home"
  local target seed
  seed=$(seed_of "$line")
  case "$kind" in
    file) target="$tree/$a" ;;
    slot) target="$home/oskavind/$a"; cp "$work/slot" "$target" ;;
    settings) target="$dir/$a"; settings=$target; cp "$work/settings" "$target" ;;
    member) target="$tree/$a" ;;
  esac
  local size
  size=$(stat -c %s "$target")
  if [ "$kind" = member ]; then
    local off msize
    read -r off msize < <(awk -v a="$a" -v m="$m" '$1 == a && $2 == m { print $3, $4 }' "$work/listing")
    case "$d" in
      half) set_member_size "$target" "$m" $((msize / 2)) ;;
      empty) set_member_size "$target" "$m" 0 ;;
      noise) noise "$seed" "$msize" > "$dir/bytes"; patch_at "$target" "$off" "$dir/bytes" ;;
      magic) spoil_magic "$target" "$off" ;;
    esac
  else
    case "$d" in
      half) truncate -s $((size / 2)) "$target" ;;
      empty) truncate -s 0 "$target" ;;
      noise) noise "$seed" "$size" > "$target" ;;
      magic) spoil_magic "$target" ;;
      utf16) iconv -f UTF-8 -t UTF-16 "$work/settings" > "$target" ;;
    esac
  fi
  local out="$dir/run"
  run_game "$tree" "$home" "$play" "$out" "$settings"
  local code
  code=$(cat "$out.code")
  new_lines "$out.err" "$tree" "$home" "$work/survey/$play.base" > "$dir/new"
  # What names the damaged file: its host path (and the member), as the lines
  # write them, without regard to letter case.
  local host named
  case "$kind" in
    file | member) host="TREE/$a" ;;
    slot) host="HOME/oskavind/$a" ;;
    settings) host="$target" ;;
  esac
  named=$(grep -aicF "$host" "$dir/new" || true)
  [ "$kind" = member ] && named=$(grep -aiF "$host" "$dir/new" | grep -aicF "member $m" || true)
  local lines reached=1 verdict
  lines=$(wc -l < "$dir/new")
  if [ "$kind" = file ] || [ "$kind" = slot ]; then
    grep -aqF "$target>" "$out".st.* 2> /dev/null || reached=0
  fi
  if [ "$code" != 0 ] || grep -aqE 'ERROR: AddressSanitizer|runtime error:' "$out.err"; then
    verdict=crash
  elif [ "$kind" = settings ]; then
    if [ "$d" = empty ]; then
      [ "$lines" = 0 ] && verdict=right || verdict=several
    elif [ "$lines" = 0 ]; then
      verdict=silent
    elif [ "$named" = "$lines" ]; then
      verdict=right
    else
      verdict=unnamed
    fi
  elif [ "$lines" = 0 ]; then
    [ $reached = 0 ] && verdict=unreached || verdict=silent
  elif [ "$lines" -gt 1 ]; then
    verdict=several
  elif [ "$named" = 1 ] && sed 's/^oskavind: //' "$dir/new" | grep -aqE ': .+'; then
    verdict=right
  else
    verdict=unnamed
  fi
  rm -f "$out".st.*
  {
    echo "$verdict $play $kind $a${m:+ member $m} $d"
    sed 's/^/    /' "$dir/new"
  } > "$dir/result"
  rm -rf "$tree"
  cat "$dir/result"
}

# ---------------------------------------------------------------------------

if [ "${1:-}" = --case ] || [ "${1:-}" = --probe ]; then
  work=$2 sample=$3 game=$4 tool=$5
  if [ "$1" = --case ]; then run_case "$6"; else probe "$6"; fi
  exit 0
fi

jobs=3 keep='' filter='' only_survey=
while getopts 'j:o:f:s' opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    o) keep=$OPTARG ;;
    f) filter=$OPTARG ;;
    s) only_survey=1 ;;
    *) sed -n '2,20s/^# \{0,1\}//p' "$self" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$here/../build-test}" && pwd)
game=$build/oskavind tool=$build/oskatool sample=$build/sample
for need in strace perl; do
  command -v $need > /dev/null || { echo "$need is needed" >&2; exit 1; }
done
if [ ! -x "$game" ] || [ ! -x "$tool" ] || [ ! -d "$sample/DATA" ]; then
  echo "build oskavind, oskatool and sample_data in $build first" >&2
  exit 1
fi

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d /tmp/oskavind-damaged-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

rm -rf "$work/trees" "$work/probes"
survey
if [ -n "$only_survey" ]; then
  for play in $scenarios; do sed "s/^/$play /" "$work/survey/$play.read"; done
  exit 0
fi
list_cases > "$work/cases"
[ -n "$filter" ] && { grep -E -- "$filter" "$work/cases" > "$work/cases.chosen" || true; mv "$work/cases.chosen" "$work/cases"; }
echo "$(wc -l < "$work/cases") broken trees"
# Each result line as it comes (results.progress), then all in the order of
# their trees.
tr '\n' '\0' < "$work/cases" |
  xargs -0 -P "$jobs" -I{} bash "$self" --case "$work" "$sample" "$game" "$tool" {} > "$work/results.progress" ||
  echo "some cases could not be run to their end (see the error lines)" >&2
cat "$work"/trees/*/result > "$work/results"
echo
for v in right silent unnamed several crash unreached error; do
  printf '%-9s %d\n' "$v" "$(grep -c "^$v " "$work/results" || true)"
done
echo "$(grep -c '^right ' "$work/results" || true) of the $(grep -cvE '^(unreached |    )' "$work/results" || true)" \
  "reached broken trees say their damage in one right line"
echo
echo "The others:"
awk '/^[a-z]/ { show = $1 != "right" && $1 != "unreached" } show' "$work/results"

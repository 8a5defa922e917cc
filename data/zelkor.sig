# zelkor.sig: instruction signatures of the Zelkor controllers.
#
# Text, one record per instruction; README-signatures.md describes the layout
# and what the ids mean. A record is a "sig" line followed by indented lines:
#
#   sig <id> <maker's mnemonic> <international mnemonic> <contact|coil|function|block>
#     editors=<LAD|FBD|STL> sets=<TESSALY|IEC|IECX> stl=<id> and=<id> or=<id> lad=<id> fbd=<id>
#     opcode=<hex or -> format=<A..J or -> cat=<n> ieccat=<n> exec=<n> exp=<n> [flags=eno|edge|overloaded|stack]
#     par <name> <in|inout|out|var|ext> <data types> <memory areas or -> <bit|byte|word|dword|string|none> <default format> [qual=<n>]
#
# Lines starting with '#' and blank lines are ignored.
format zelkor-sig 1

sig 20 -||- -||- contact
  editors=LAD sets=TESSALY|IEC stl=510 and=511 or=512 lad=20 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 21 -|/|- -|/|- contact
  editors=LAD sets=TESSALY|IEC stl=513 and=514 or=515 lad=21 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 22 -|I|- -|I|- contact
  editors=LAD sets=TESSALY|IEC stl=516 and=517 or=518 lad=22 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 23 -|/I|- -|/I|- contact
  editors=LAD sets=TESSALY|IEC stl=519 and=520 or=521 lad=23 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 24 -|NOT|- -|NOT|- contact
  editors=LAD sets=TESSALY|IEC stl=522 and=522 or=522 lad=24 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=stack

sig 25 -|P|- -|P|- contact
  editors=LAD sets=TESSALY|IEC stl=523 and=523 or=523 lad=25 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=edge|stack
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED

sig 26 -|N|- -|N|- contact
  editors=LAD sets=TESSALY|IEC stl=524 and=524 or=524 lad=26 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=edge|stack
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED

sig 27 -() -() coil
  editors=LAD sets=TESSALY|IEC stl=532 and=532 or=532 lad=27 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 28 -(I) -(I) coil
  editors=LAD sets=TESSALY|IEC stl=533 and=533 or=533 lad=28 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL

sig 29 -(S) -(S) coil
  editors=LAD sets=TESSALY stl=534 and=534 or=534 lad=29 fbd=-1
  opcode=- format=- cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 30 -(S) -(S) coil
  editors=LAD sets=IEC stl=534 and=534 or=534 lad=30 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1 exec=1 exp=7
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 31 -(SI) -(SI) coil
  editors=LAD sets=TESSALY|IEC stl=535 and=535 or=535 lad=31 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 32 -(R) -(R) coil
  editors=LAD sets=TESSALY stl=536 and=536 or=536 lad=32 fbd=-1
  opcode=- format=- cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 33 -(R) -(R) coil
  editors=LAD sets=IEC stl=536 and=536 or=536 lad=33 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1 exec=1 exp=7
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 34 -(RI) -(RI) coil
  editors=LAD sets=TESSALY|IEC stl=537 and=537 or=537 lad=34 fbd=-1
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 35 -(RET) -(RET) coil
  editors=LAD sets=TESSALY|IEC stl=803 and=803 or=803 lad=35 fbd=-1
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 36 -(NOP) -(NOP) coil
  editors=LAD sets=TESSALY stl=538 and=538 or=538 lad=36 fbd=-1
  opcode=- format=- cat=1 ieccat=1048576 exec=0 exp=0
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 49 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=49
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 50 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=50
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 51 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=51
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 52 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=52
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 53 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=53
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 54 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=54
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 55 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=55
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 56 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=56
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 57 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=57
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 58 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=58
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 59 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=59
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 60 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=60
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 61 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=61
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 62 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=62
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 63 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=63
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 64 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=64
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 65 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=65
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 66 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=66
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 67 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=67
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 68 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=68
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 69 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=69
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 70 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=70
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 71 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=71
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 72 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=72
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 73 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=73
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 74 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=74
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 75 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=75
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 76 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=76
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 77 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=77
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 78 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=78
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 79 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=79
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN31   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 80 AND AND function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=80
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN31   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN32   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 84 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=84
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 85 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=85
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 86 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=86
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 87 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=87
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 88 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=88
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 89 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=89
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 90 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=90
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 91 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=91
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 92 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=92
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 93 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=93
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 94 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=94
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 95 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=95
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 96 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=96
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 97 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=97
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 98 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=98
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 99 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=99
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 100 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=100
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 101 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=101
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 102 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=102
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 103 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=103
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 104 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=104
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 105 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=105
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 106 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=106
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 107 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=107
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 108 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=108
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 109 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=109
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 110 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=110
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 111 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=111
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 112 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=112
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 113 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=113
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 114 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=114
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN31   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 115 OR OR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=115
  opcode=- format=- cat=1048576 ieccat=1048576 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN3    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN4    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN5    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN6    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN7    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN8    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN9    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN10   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN11   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN12   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN13   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN14   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN15   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN16   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN17   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN18   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN19   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN20   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN21   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN22   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN23   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN24   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN25   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN26   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN27   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN28   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN29   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN30   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN31   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN32   in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 116 XOR XOR function
  editors=FBD sets=TESSALY|IEC stl=-1 and=-1 or=-1 lad=-1 fbd=116
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par IN1    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par IN2    in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 120 P R_TRIG block
  editors=FBD sets=TESSALY|IEC stl=523 and=523 or=523 lad=-1 fbd=120
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=edge
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED
  par IN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 121 N F_TRIG block
  editors=FBD sets=TESSALY|IEC stl=524 and=524 or=524 lad=-1 fbd=121
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0 flags=edge
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED
  par IN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 122 = = block
  editors=FBD sets=TESSALY|IEC stl=532 and=532 or=532 lad=-1 fbd=122
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par IN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 123 =I =I block
  editors=FBD sets=TESSALY|IEC stl=533 and=533 or=533 lad=-1 fbd=123
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par IN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 124 S S block
  editors=FBD sets=TESSALY stl=534 and=534 or=534 lad=-1 fbd=124
  opcode=- format=- cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 125 SI SI block
  editors=FBD sets=TESSALY|IEC stl=535 and=535 or=535 lad=-1 fbd=125
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 126 R R block
  editors=FBD sets=TESSALY stl=536 and=536 or=536 lad=-1 fbd=126
  opcode=- format=- cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 127 RI RI block
  editors=FBD sets=TESSALY|IEC stl=537 and=537 or=537 lad=-1 fbd=127
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 128 NOT NOT function
  editors=FBD sets=TESSALY|IEC stl=522 and=522 or=522 lad=-1 fbd=128
  opcode=- format=- cat=1 ieccat=1 exec=1 exp=0
  par IN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 129 S S block
  editors=FBD sets=IEC stl=534 and=534 or=534 lad=-1 fbd=129
  opcode=- format=- cat=1048576 ieccat=1 exec=1 exp=7
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 130 R R block
  editors=FBD sets=IEC stl=536 and=536 or=536 lad=-1 fbd=130
  opcode=- format=- cat=1048576 ieccat=1 exec=1 exp=7
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par EN     in    BOOL|PF                I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 140 SR SR block
  editors=LAD|FBD sets=TESSALY|IEC stl=870 and=870 or=870 lad=140 fbd=140
  opcode=- format=- cat=1 ieccat=1 exec=4 exp=8
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par S1     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 141 RS RS block
  editors=LAD|FBD sets=TESSALY|IEC stl=871 and=871 or=871 lad=141 fbd=141
  opcode=- format=- cat=1 ieccat=1 exec=4 exp=8
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par S      in    PF                     -                                        none   BOOL
  par R1     in    PF                     -                                        none   BOOL
  par OUT    out   PF                     -                                        none   BOOL

sig 170 ==B ==B contact
  editors=LAD sets=TESSALY|IECX stl=570 and=571 or=572 lad=170 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 171 <>B <>B contact
  editors=LAD sets=TESSALY|IECX stl=573 and=574 or=575 lad=171 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 172 >=B >=B contact
  editors=LAD sets=TESSALY|IECX stl=576 and=577 or=578 lad=172 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 173 <=B <=B contact
  editors=LAD sets=TESSALY|IECX stl=579 and=580 or=581 lad=173 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 174 >B >B contact
  editors=LAD sets=TESSALY|IECX stl=582 and=583 or=584 lad=174 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 175 <B <B contact
  editors=LAD sets=TESSALY|IECX stl=585 and=586 or=587 lad=175 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 176 ==W ==W contact
  editors=LAD sets=TESSALY|IECX stl=588 and=589 or=590 lad=176 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 177 <>W <>W contact
  editors=LAD sets=TESSALY|IECX stl=591 and=592 or=593 lad=177 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 178 >=W >=W contact
  editors=LAD sets=TESSALY|IECX stl=594 and=595 or=596 lad=178 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 179 <=W <=W contact
  editors=LAD sets=TESSALY|IECX stl=597 and=598 or=599 lad=179 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 180 >W >W contact
  editors=LAD sets=TESSALY|IECX stl=600 and=601 or=602 lad=180 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 181 <W <W contact
  editors=LAD sets=TESSALY|IECX stl=603 and=604 or=605 lad=181 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 182 ==D ==D contact
  editors=LAD sets=TESSALY|IECX stl=606 and=607 or=608 lad=182 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 183 <>D <>D contact
  editors=LAD sets=TESSALY|IECX stl=609 and=610 or=611 lad=183 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 184 >=D >=D contact
  editors=LAD sets=TESSALY|IECX stl=612 and=613 or=614 lad=184 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 185 <=D <=D contact
  editors=LAD sets=TESSALY|IECX stl=615 and=616 or=617 lad=185 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 186 >D >D contact
  editors=LAD sets=TESSALY|IECX stl=618 and=619 or=620 lad=186 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 187 <D <D contact
  editors=LAD sets=TESSALY|IECX stl=621 and=622 or=623 lad=187 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 188 ==R ==R contact
  editors=LAD sets=TESSALY|IECX stl=624 and=625 or=626 lad=188 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 189 <>R <>R contact
  editors=LAD sets=TESSALY|IECX stl=627 and=628 or=629 lad=189 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 190 >=R >=R contact
  editors=LAD sets=TESSALY|IECX stl=630 and=631 or=632 lad=190 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 191 <=R <=R contact
  editors=LAD sets=TESSALY|IECX stl=633 and=634 or=635 lad=191 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 192 >R >R contact
  editors=LAD sets=TESSALY|IECX stl=636 and=637 or=638 lad=192 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 193 <R <R contact
  editors=LAD sets=TESSALY|IECX stl=639 and=640 or=641 lad=193 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 194 ==S ==S contact
  editors=LAD sets=TESSALY|IECX stl=642 and=643 or=644 lad=194 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 195 <>S <>S contact
  editors=LAD sets=TESSALY|IECX stl=645 and=646 or=647 lad=195 fbd=-1
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 200 == == contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=200 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 201 <> <> contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=201 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 202 >= >= contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=202 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 203 <= <= contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=203 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 204 > > contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=204 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 205 < < contact
  editors=LAD sets=IEC stl=-1 and=-1 or=-1 lad=205 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded|stack
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED

sig 206 ==S EQ_S contact
  editors=LAD sets=IEC stl=642 and=643 or=644 lad=206 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 207 <>S NE_S contact
  editors=LAD sets=IEC stl=645 and=646 or=647 lad=207 fbd=-1
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 210 ==B ==B function
  editors=FBD sets=TESSALY|IECX stl=570 and=571 or=572 lad=-1 fbd=210
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 211 <>B <>B function
  editors=FBD sets=TESSALY|IECX stl=573 and=574 or=575 lad=-1 fbd=211
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 212 >=B >=B function
  editors=FBD sets=TESSALY|IECX stl=576 and=577 or=578 lad=-1 fbd=212
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 213 <=B <=B function
  editors=FBD sets=TESSALY|IECX stl=579 and=580 or=581 lad=-1 fbd=213
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 214 >B >B function
  editors=FBD sets=TESSALY|IECX stl=582 and=583 or=584 lad=-1 fbd=214
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 215 <B <B function
  editors=FBD sets=TESSALY|IECX stl=585 and=586 or=587 lad=-1 fbd=215
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 216 ==W ==W function
  editors=FBD sets=TESSALY|IECX stl=588 and=589 or=590 lad=-1 fbd=216
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 217 <>W <>W function
  editors=FBD sets=TESSALY|IECX stl=591 and=592 or=593 lad=-1 fbd=217
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 218 >=W >=W function
  editors=FBD sets=TESSALY|IECX stl=594 and=595 or=596 lad=-1 fbd=218
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 219 <=W <=W function
  editors=FBD sets=TESSALY|IECX stl=597 and=598 or=599 lad=-1 fbd=219
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 220 >W >W function
  editors=FBD sets=TESSALY|IECX stl=600 and=601 or=602 lad=-1 fbd=220
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 221 <W <W function
  editors=FBD sets=TESSALY|IECX stl=603 and=604 or=605 lad=-1 fbd=221
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 222 ==D ==D function
  editors=FBD sets=TESSALY|IECX stl=606 and=607 or=608 lad=-1 fbd=222
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 223 <>D <>D function
  editors=FBD sets=TESSALY|IECX stl=609 and=610 or=611 lad=-1 fbd=223
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 224 >=D >=D function
  editors=FBD sets=TESSALY|IECX stl=612 and=613 or=614 lad=-1 fbd=224
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 225 <=D <=D function
  editors=FBD sets=TESSALY|IECX stl=615 and=616 or=617 lad=-1 fbd=225
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 226 >D >D function
  editors=FBD sets=TESSALY|IECX stl=618 and=619 or=620 lad=-1 fbd=226
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 227 <D <D function
  editors=FBD sets=TESSALY|IECX stl=621 and=622 or=623 lad=-1 fbd=227
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 228 ==R ==R function
  editors=FBD sets=TESSALY|IECX stl=624 and=625 or=626 lad=-1 fbd=228
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 229 <>R <>R function
  editors=FBD sets=TESSALY|IECX stl=627 and=628 or=629 lad=-1 fbd=229
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 230 >=R >=R function
  editors=FBD sets=TESSALY|IECX stl=630 and=631 or=632 lad=-1 fbd=230
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 231 <=R <=R function
  editors=FBD sets=TESSALY|IECX stl=633 and=634 or=635 lad=-1 fbd=231
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 232 >R >R function
  editors=FBD sets=TESSALY|IECX stl=636 and=637 or=638 lad=-1 fbd=232
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 233 <R <R function
  editors=FBD sets=TESSALY|IECX stl=639 and=640 or=641 lad=-1 fbd=233
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   PF                     -                                        none   BOOL

sig 234 ==S ==S function
  editors=FBD sets=TESSALY|IECX stl=642 and=643 or=644 lad=-1 fbd=234
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   PF                     -                                        none   BOOL

sig 235 <>S <>S function
  editors=FBD sets=TESSALY|IECX stl=645 and=646 or=647 lad=-1 fbd=235
  opcode=- format=- cat=8 ieccat=8 exec=1 exp=0
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   PF                     -                                        none   BOOL

sig 240 == == function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=240
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 241 <> <> function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=241
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 242 >= >= function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=242
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 243 <= <= function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=243
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 244 > > function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=244
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 245 < < function
  editors=FBD sets=IEC stl=-1 and=-1 or=-1 lad=-1 fbd=245
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0 flags=overloaded
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par OUT    out   PF                     -                                        none   BOOL

sig 246 ==S EQ_S function
  editors=FBD sets=IEC stl=642 and=643 or=644 lad=-1 fbd=246
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   PF                     -                                        none   BOOL

sig 247 <>S NE_S function
  editors=FBD sets=IEC stl=645 and=646 or=647 lad=-1 fbd=247
  opcode=- format=- cat=1048576 ieccat=8 exec=1 exp=0
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   PF                     -                                        none   BOOL

sig 250 B_TO_I B_TO_I function
  editors=LAD|FBD sets=IEC stl=670 and=670 or=670 lad=250 fbd=250
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 251 I_TO_B I_TO_B function
  editors=LAD|FBD sets=IEC stl=671 and=671 or=671 lad=251 fbd=251
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 252 I_TO_DI I_TO_DI function
  editors=LAD|FBD sets=IEC stl=672 and=672 or=672 lad=252 fbd=252
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 253 DI_TO_I DI_TO_I function
  editors=LAD|FBD sets=IEC stl=673 and=673 or=673 lad=253 fbd=253
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 254 DI_TO_R DI_TO_R function
  editors=LAD|FBD sets=IEC stl=674 and=674 or=674 lad=254 fbd=254
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 255 ROUND ROUND function
  editors=LAD|FBD sets=IEC stl=675 and=675 or=675 lad=255 fbd=255
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 256 BCD_TO_I BCD_TO_I function
  editors=LAD|FBD sets=IEC stl=677 and=677 or=677 lad=256 fbd=256
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 257 I_TO_BCD I_TO_BCD function
  editors=LAD|FBD sets=IEC stl=678 and=678 or=678 lad=257 fbd=257
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 258 S_TO_R S_TO_R function
  editors=LAD|FBD sets=IEC stl=689 and=689 or=689 lad=258 fbd=258
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 259 S_TO_DI S_TO_DI function
  editors=LAD|FBD sets=IEC stl=688 and=688 or=688 lad=259 fbd=259
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 260 S_TO_I S_TO_I function
  editors=LAD|FBD sets=IEC stl=687 and=687 or=687 lad=260 fbd=260
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 261 R_TO_S R_TO_S function
  editors=LAD|FBD sets=IEC stl=692 and=692 or=692 lad=261 fbd=261
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 262 DI_TO_S DI_TO_S function
  editors=LAD|FBD sets=IEC stl=691 and=691 or=691 lad=262 fbd=262
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 263 I_TO_S I_TO_S function
  editors=LAD|FBD sets=IEC stl=690 and=690 or=690 lad=263 fbd=263
  opcode=- format=- cat=1048576 ieccat=16 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 270 BTI BTI function
  editors=LAD|FBD sets=TESSALY stl=670 and=670 or=670 lad=270 fbd=270
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 271 ITB ITB function
  editors=LAD|FBD sets=TESSALY stl=671 and=671 or=671 lad=271 fbd=271
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 272 ITD ITD function
  editors=LAD|FBD sets=TESSALY stl=672 and=672 or=672 lad=272 fbd=272
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 273 DTI DTI function
  editors=LAD|FBD sets=TESSALY stl=673 and=673 or=673 lad=273 fbd=273
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 274 DTR DTR function
  editors=LAD|FBD sets=TESSALY stl=674 and=674 or=674 lad=274 fbd=274
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 275 BCDI BCDI function
  editors=LAD|FBD sets=TESSALY stl=677 and=677 or=677 lad=275 fbd=275
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 276 IBCD IBCD function
  editors=LAD|FBD sets=TESSALY stl=678 and=678 or=678 lad=276 fbd=276
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 277 ROUND ROUND function
  editors=LAD|FBD sets=TESSALY stl=675 and=675 or=675 lad=277 fbd=277
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 278 TRUNC TRUNC function
  editors=LAD|FBD sets=TESSALY stl=676 and=676 or=676 lad=278 fbd=278
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 279 ITA ITA function
  editors=LAD|FBD sets=TESSALY stl=679 and=679 or=679 lad=279 fbd=279
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII

sig 280 DTA DTA function
  editors=LAD|FBD sets=TESSALY stl=680 and=680 or=680 lad=280 fbd=280
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII

sig 281 RTA RTA function
  editors=LAD|FBD sets=TESSALY stl=681 and=681 or=681 lad=281 fbd=281
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII

sig 282 DECO DECO function
  editors=LAD|FBD sets=TESSALY stl=682 and=682 or=682 lad=282 fbd=282
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 283 ENCO ENCO function
  editors=LAD|FBD sets=TESSALY stl=683 and=683 or=683 lad=283 fbd=283
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 284 ATH ATH function
  editors=LAD|FBD sets=TESSALY stl=684 and=684 or=684 lad=284 fbd=284
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par LEN    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   HEX

sig 285 HTA HTA function
  editors=LAD|FBD sets=TESSALY stl=685 and=685 or=685 lad=285 fbd=285
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   V|M|SM|S|L|IND                           byte   HEX
  par LEN    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII

sig 286 SEG SEG function
  editors=LAD|FBD sets=TESSALY stl=686 and=686 or=686 lad=286 fbd=286
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 287 STI STI function
  editors=LAD|FBD sets=TESSALY stl=687 and=687 or=687 lad=287 fbd=287
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 288 STD STD function
  editors=LAD|FBD sets=TESSALY stl=688 and=688 or=688 lad=288 fbd=288
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 289 STR STR function
  editors=LAD|FBD sets=TESSALY stl=689 and=689 or=689 lad=289 fbd=289
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 290 ITS ITS function
  editors=LAD|FBD sets=TESSALY stl=690 and=690 or=690 lad=290 fbd=290
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 291 DTS DTS function
  editors=LAD|FBD sets=TESSALY stl=691 and=691 or=691 lad=291 fbd=291
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 292 RTS RTS function
  editors=LAD|FBD sets=TESSALY stl=692 and=692 or=692 lad=292 fbd=292
  opcode=- format=- cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 300 CTU CTU block
  editors=LAD|FBD sets=IEC stl=872 and=872 or=-1 lad=300 fbd=300
  opcode=- format=- cat=1048576 ieccat=32 exec=4 exp=10
  par Cxxx   in    CTU                    C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 301 CTD CTD block
  editors=LAD|FBD sets=IEC stl=873 and=873 or=-1 lad=301 fbd=301
  opcode=- format=- cat=1048576 ieccat=32 exec=4 exp=10
  par Cxxx   in    CTD                    C                                        word   SIGNED
  par CD     in    PF                     -                                        none   BOOL
  par LD     in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 302 CTUD CTUD block
  editors=LAD|FBD sets=IEC stl=874 and=874 or=-1 lad=302 fbd=302
  opcode=- format=- cat=1048576 ieccat=32 exec=4 exp=10
  par Cxxx   in    CTUD                   C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par CD     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par LD     in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par QU     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par QD     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 310 CTU CTU block
  editors=LAD|FBD sets=TESSALY stl=700 and=700 or=700 lad=310 fbd=310
  opcode=- format=- cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 311 CTD CTD block
  editors=LAD|FBD sets=TESSALY stl=701 and=701 or=701 lad=311 fbd=311
  opcode=- format=- cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CD     in    PF                     -                                        none   BOOL
  par LD     in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 312 CTUD CTUD block
  editors=LAD|FBD sets=TESSALY stl=702 and=702 or=702 lad=312 fbd=312
  opcode=- format=- cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par CD     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 313 HDEF HDEF function
  editors=LAD|FBD sets=TESSALY stl=703 and=703 or=703 lad=313 fbd=313
  opcode=- format=- cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par HSC    in    BYTE                   CONST                                    byte   UNSIGNED
  par MODE   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 314 HSC HSC function
  editors=LAD|FBD sets=TESSALY stl=704 and=704 or=704 lad=314 fbd=314
  opcode=- format=- cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 315 PLS PLS function
  editors=LAD|FBD sets=TESSALY stl=705 and=705 or=705 lad=315 fbd=315
  opcode=- format=- cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 316 PLSX PLSX function
  editors=LAD|FBD sets=TESSALY stl=706 and=706 or=706 lad=316 fbd=316
  opcode=- format=- cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par CMD    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 320 ADD ADD function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=320 fbd=320
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 321 SUB SUB function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=321 fbd=321
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 322 MUL MUL function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=322 fbd=322
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 323 DIV DIV function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=323 fbd=323
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 324 INC INC function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=324 fbd=324
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 325 DEC DEC function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=325 fbd=325
  opcode=- format=- cat=1048576 ieccat=128 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 330 +R +R function
  editors=LAD|FBD sets=TESSALY stl=710 and=710 or=710 lad=330 fbd=330
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 331 -R -R function
  editors=LAD|FBD sets=TESSALY stl=711 and=711 or=711 lad=331 fbd=331
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 332 *R *R function
  editors=LAD|FBD sets=TESSALY stl=712 and=712 or=712 lad=332 fbd=332
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 333 /R /R function
  editors=LAD|FBD sets=TESSALY stl=713 and=713 or=713 lad=333 fbd=333
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 334 SQRT SQRT function
  editors=LAD|FBD sets=TESSALY stl=714 and=714 or=714 lad=334 fbd=334
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 335 SIN SIN function
  editors=LAD|FBD sets=TESSALY stl=716 and=716 or=716 lad=335 fbd=335
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 336 COS COS function
  editors=LAD|FBD sets=TESSALY stl=717 and=717 or=717 lad=336 fbd=336
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 337 TAN TAN function
  editors=LAD|FBD sets=TESSALY stl=718 and=718 or=718 lad=337 fbd=337
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 338 LN LN function
  editors=LAD|FBD sets=TESSALY stl=719 and=719 or=719 lad=338 fbd=338
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 339 EXP EXP function
  editors=LAD|FBD sets=TESSALY stl=720 and=720 or=720 lad=339 fbd=339
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 340 PID PID function
  editors=LAD|FBD sets=TESSALY stl=715 and=715 or=715 lad=340 fbd=340
  opcode=- format=- cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    PID_STRUCT|BYTE        V|IND                                    byte   UNSIGNED
  par LOOP   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 345 +I +I function
  editors=LAD|FBD sets=TESSALY stl=725 and=725 or=725 lad=345 fbd=345
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 346 +D +D function
  editors=LAD|FBD sets=TESSALY stl=726 and=726 or=726 lad=346 fbd=346
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 347 -I -I function
  editors=LAD|FBD sets=TESSALY stl=727 and=727 or=727 lad=347 fbd=347
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 348 -D -D function
  editors=LAD|FBD sets=TESSALY stl=728 and=728 or=728 lad=348 fbd=348
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 349 MUL MUL function
  editors=LAD|FBD sets=TESSALY stl=729 and=729 or=729 lad=349 fbd=349
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=4 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 350 *I *I function
  editors=LAD|FBD sets=TESSALY stl=730 and=730 or=730 lad=350 fbd=350
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 351 *D *D function
  editors=LAD|FBD sets=TESSALY stl=731 and=731 or=731 lad=351 fbd=351
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 352 DIV DIV function
  editors=LAD|FBD sets=TESSALY stl=732 and=732 or=732 lad=352 fbd=352
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=4 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 353 /I /I function
  editors=LAD|FBD sets=TESSALY stl=733 and=733 or=733 lad=353 fbd=353
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 354 /D /D function
  editors=LAD|FBD sets=TESSALY stl=734 and=734 or=734 lad=354 fbd=354
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 355 INCB INCB function
  editors=LAD|FBD sets=TESSALY stl=735 and=735 or=735 lad=355 fbd=355
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 356 INCW INCW function
  editors=LAD|FBD sets=TESSALY stl=736 and=736 or=736 lad=356 fbd=356
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 357 INCD INCD function
  editors=LAD|FBD sets=TESSALY stl=737 and=737 or=737 lad=357 fbd=357
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 358 DECB DECB function
  editors=LAD|FBD sets=TESSALY stl=738 and=738 or=738 lad=358 fbd=358
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 359 DECW DECW function
  editors=LAD|FBD sets=TESSALY stl=739 and=739 or=739 lad=359 fbd=359
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 360 DECD DECD function
  editors=LAD|FBD sets=TESSALY stl=740 and=740 or=740 lad=360 fbd=360
  opcode=- format=- cat=128 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 361 RCP_RD RCP_RD function
  editors=LAD|FBD sets=TESSALY stl=772 and=772 or=772 lad=361 fbd=361
  opcode=- format=- cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par RCP    in    BYTE                   CONST                                    byte   UNSIGNED
  par INDX   in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par DATA   out   BYTE                   V|IND                                    byte   UNSIGNED

sig 367 STOP STOP function
  editors=LAD|FBD sets=TESSALY|IEC stl=752 and=752 or=752 lad=367 fbd=367
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 372 RET RET function
  editors=FBD sets=TESSALY|IEC stl=803 and=803 or=803 lad=35 fbd=372
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 375 ATCH ATCH function
  editors=LAD|FBD sets=TESSALY stl=755 and=755 or=755 lad=375 fbd=375
  opcode=- format=- cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par INT    in    INTR                   INT|CONST                                byte   UNSIGNED
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 376 DTCH DTCH function
  editors=LAD|FBD sets=TESSALY stl=756 and=756 or=756 lad=376 fbd=376
  opcode=- format=- cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 377 CEVNT CEVNT function
  editors=LAD|FBD sets=TESSALY stl=757 and=757 or=757 lad=377 fbd=377
  opcode=- format=- cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 380 INVB INVB function
  editors=LAD|FBD sets=TESSALY stl=760 and=760 or=760 lad=380 fbd=380
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 381 INVW INVW function
  editors=LAD|FBD sets=TESSALY stl=761 and=761 or=761 lad=381 fbd=381
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 382 INVD INVD function
  editors=LAD|FBD sets=TESSALY stl=762 and=762 or=762 lad=382 fbd=382
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=5 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 383 ANDB WANDB function
  editors=LAD|FBD sets=TESSALY stl=763 and=763 or=763 lad=383 fbd=383
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 384 ANDW WANDW function
  editors=LAD|FBD sets=TESSALY stl=764 and=764 or=764 lad=384 fbd=384
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par IN2    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 385 ANDD WANDD function
  editors=LAD|FBD sets=TESSALY stl=765 and=765 or=765 lad=385 fbd=385
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par IN2    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 386 ORB WORB function
  editors=LAD|FBD sets=TESSALY stl=766 and=766 or=766 lad=386 fbd=386
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 387 ORW WORW function
  editors=LAD|FBD sets=TESSALY stl=767 and=767 or=767 lad=387 fbd=387
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par IN2    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 388 ORD WORD function
  editors=LAD|FBD sets=TESSALY stl=768 and=768 or=768 lad=388 fbd=388
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par IN2    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 389 XORB WXORB function
  editors=LAD|FBD sets=TESSALY stl=769 and=769 or=769 lad=389 fbd=389
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 390 XORW WXORW function
  editors=LAD|FBD sets=TESSALY stl=770 and=770 or=770 lad=390 fbd=390
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par IN2    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 391 XORD WXORD function
  editors=LAD|FBD sets=TESSALY stl=771 and=771 or=771 lad=391 fbd=391
  opcode=- format=- cat=512 ieccat=1048576 exec=1 exp=1 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par IN2    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 400 NOT NOT function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=400 fbd=400
  opcode=- format=- cat=1048576 ieccat=512 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 401 AND AND function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=401 fbd=401
  opcode=- format=- cat=1048576 ieccat=512 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 402 OR OR function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=402 fbd=402
  opcode=- format=- cat=1048576 ieccat=512 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 403 XOR XOR function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=403 fbd=403
  opcode=- format=- cat=1048576 ieccat=512 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par IN2    in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 410 MOVE MOVE function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=410 fbd=410
  opcode=- format=- cat=1048576 ieccat=2048 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 411 BLKMOV BLKMOV function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=411 fbd=411
  opcode=- format=- cat=1048576 ieccat=2048 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 415 MOVB MOVB function
  editors=LAD|FBD sets=TESSALY stl=780 and=780 or=780 lad=415 fbd=415
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 416 MOVW MOVW function
  editors=LAD|FBD sets=TESSALY stl=781 and=781 or=781 lad=416 fbd=416
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD|INT               I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD|INT               I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 417 MOVD MOVD function
  editors=LAD|FBD sets=TESSALY stl=782 and=782 or=782 lad=417 fbd=417
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD|DINT             I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD|DINT             I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 418 MOVR MOVR function
  editors=LAD|FBD sets=TESSALY stl=783 and=783 or=783 lad=418 fbd=418
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 419 BMB BMB function
  editors=LAD|FBD sets=TESSALY stl=784 and=784 or=784 lad=419 fbd=419
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|IND                       byte   UNSIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|IND                       byte   UNSIGNED

sig 420 BMW BMW function
  editors=LAD|FBD sets=TESSALY stl=785 and=785 or=785 lad=420 fbd=420
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|IND                word   SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|IND                word   SIGNED

sig 421 BMD BMD function
  editors=LAD|FBD sets=TESSALY stl=786 and=786 or=786 lad=421 fbd=421
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|IND                       dword  SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|IND                       dword  SIGNED

sig 422 BIR BIR function
  editors=LAD|FBD sets=TESSALY stl=788 and=788 or=788 lad=422 fbd=422
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I                                        byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 423 BIW BIW function
  editors=LAD|FBD sets=TESSALY stl=789 and=789 or=789 lad=423 fbd=423
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   Q                                        byte   UNSIGNED

sig 424 SWAP SWAP function
  editors=LAD|FBD sets=TESSALY stl=787 and=787 or=787 lad=424 fbd=424
  opcode=- format=- cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX
  par ENO    out   PF                     -                                        none   BOOL

sig 430 NEXT NEXT function
  editors=LAD|FBD sets=TESSALY|IEC stl=807 and=807 or=807 lad=430 fbd=430
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 431 JMP JMP function
  editors=LAD|FBD sets=TESSALY|IEC stl=797 and=797 or=797 lad=431 fbd=431
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 432 LBL LBL function
  editors=LAD|FBD sets=TESSALY stl=798 and=798 or=798 lad=432 fbd=432
  opcode=- format=- cat=8320 ieccat=1048576 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 433 LSCR LSCR function
  editors=LAD|FBD sets=TESSALY stl=799 and=799 or=799 lad=433 fbd=433
  opcode=- format=- cat=8320 ieccat=1048576 exec=0 exp=0
  par S_bit  in    BOOL                   S                                        bit    BOOL

sig 434 SCRT SCRT function
  editors=LAD|FBD sets=TESSALY|IEC stl=800 and=800 or=800 lad=434 fbd=434
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0
  par S_bit  out   BOOL                   S                                        bit    BOOL

sig 435 SCRE SCRE function
  editors=LAD|FBD sets=TESSALY|IEC stl=801 and=801 or=801 lad=435 fbd=435
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 436 CRETI CRETI function
  editors=LAD|FBD sets=TESSALY|IEC stl=805 and=805 or=805 lad=436 fbd=436
  opcode=- format=- cat=256 ieccat=256 exec=0 exp=0

sig 437 CEND CEND function
  editors=LAD|FBD sets=TESSALY|IEC stl=811 and=811 or=811 lad=437 fbd=437
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 438 END END function
  editors=LAD|FBD sets=TESSALY|IEC stl=796 and=796 or=796 lad=438 fbd=438
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 439 ENI ENI function
  editors=LAD|FBD sets=TESSALY|IEC stl=753 and=753 or=753 lad=439 fbd=439
  opcode=- format=- cat=256 ieccat=256 exec=0 exp=0

sig 440 DISI DISI function
  editors=LAD|FBD sets=TESSALY|IEC stl=754 and=754 or=754 lad=440 fbd=440
  opcode=- format=- cat=256 ieccat=256 exec=0 exp=0

sig 441 WDR WDR function
  editors=LAD|FBD sets=TESSALY|IEC stl=808 and=808 or=808 lad=441 fbd=441
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 442 FOR FOR function
  editors=LAD|FBD sets=TESSALY stl=795 and=795 or=795 lad=442 fbd=442
  opcode=- format=- cat=8320 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par INDX   inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED
  par INIT   in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FINAL  in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 445 NOP NOP function
  editors=FBD sets=TESSALY stl=538 and=538 or=538 lad=36 fbd=445
  opcode=- format=- cat=1 ieccat=1048576 exec=0 exp=0
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 446 DLED DLED function
  editors=LAD|FBD sets=TESSALY stl=812 and=812 or=812 lad=446 fbd=446
  opcode=- format=- cat=8320 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 447 TODR TODR function
  editors=LAD|FBD sets=TESSALY stl=550 and=550 or=550 lad=447 fbd=447
  opcode=- format=- cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 448 TODW TODW function
  editors=LAD|FBD sets=TESSALY stl=551 and=551 or=551 lad=448 fbd=448
  opcode=- format=- cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 449 TODRX TODRX function
  editors=LAD|FBD sets=TESSALY stl=552 and=552 or=552 lad=449 fbd=449
  opcode=- format=- cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 450 XMT XMT function
  editors=LAD|FBD sets=TESSALY stl=560 and=560 or=560 lad=450 fbd=450
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 451 RCV RCV function
  editors=LAD|FBD sets=TESSALY stl=561 and=561 or=561 lad=451 fbd=451
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 452 NETR NETR function
  editors=LAD|FBD sets=TESSALY stl=562 and=562 or=562 lad=452 fbd=452
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    NETR_STRUCT|BYTE       V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 453 NETW NETW function
  editors=LAD|FBD sets=TESSALY stl=563 and=563 or=563 lad=453 fbd=453
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    NETR_STRUCT|BYTE       V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 454 GPA GPA function
  editors=LAD|FBD sets=TESSALY stl=564 and=564 or=564 lad=454 fbd=454
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par ADDR   inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 455 CSCRE CSCRE function
  editors=LAD|FBD sets=TESSALY|IEC stl=809 and=809 or=809 lad=455 fbd=455
  opcode=- format=- cat=8320 ieccat=8320 exec=0 exp=0

sig 456 SPA SPA function
  editors=LAD|FBD sets=TESSALY stl=565 and=565 or=565 lad=456 fbd=456
  opcode=- format=- cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par ADDR   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 457 TODWX TODWX function
  editors=LAD|FBD sets=TESSALY stl=553 and=553 or=553 lad=457 fbd=457
  opcode=- format=- cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 460 SHL SHL function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=460 fbd=460
  opcode=- format=- cat=1048576 ieccat=16384 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 461 SHR SHR function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=461 fbd=461
  opcode=- format=- cat=1048576 ieccat=16384 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 462 ROL ROL function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=462 fbd=462
  opcode=- format=- cat=1048576 ieccat=16384 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 463 ROR ROR function
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=463 fbd=463
  opcode=- format=- cat=1048576 ieccat=16384 exec=1 exp=0 flags=eno|overloaded
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AI|HC|AC|CONST|IND    dword  SIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE|INT|DINT|REAL|WORD|DWORD|USINT|UINT|UDINT I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             dword  SIGNED

sig 470 SLB SHL_B function
  editors=LAD|FBD sets=TESSALY stl=820 and=820 or=820 lad=470 fbd=470
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 471 SLW SHL_W function
  editors=LAD|FBD sets=TESSALY stl=821 and=821 or=821 lad=471 fbd=471
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 472 SLD SHL_D function
  editors=LAD|FBD sets=TESSALY stl=822 and=822 or=822 lad=472 fbd=472
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 473 SRB SHR_B function
  editors=LAD|FBD sets=TESSALY stl=823 and=823 or=823 lad=473 fbd=473
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 474 SRW SHR_W function
  editors=LAD|FBD sets=TESSALY stl=824 and=824 or=824 lad=474 fbd=474
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 475 SRD SHR_D function
  editors=LAD|FBD sets=TESSALY stl=825 and=825 or=825 lad=475 fbd=475
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 476 RLB ROL_B function
  editors=LAD|FBD sets=TESSALY stl=826 and=826 or=826 lad=476 fbd=476
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 477 RLW ROL_W function
  editors=LAD|FBD sets=TESSALY stl=827 and=827 or=827 lad=477 fbd=477
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 478 RLD ROL_D function
  editors=LAD|FBD sets=TESSALY stl=828 and=828 or=828 lad=478 fbd=478
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 479 RRB ROR_B function
  editors=LAD|FBD sets=TESSALY stl=829 and=829 or=829 lad=479 fbd=479
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 480 RRW ROR_W function
  editors=LAD|FBD sets=TESSALY stl=830 and=830 or=830 lad=480 fbd=480
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 481 RRD ROR_D function
  editors=LAD|FBD sets=TESSALY stl=831 and=831 or=831 lad=481 fbd=481
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=6 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 482 SHRB SHRB function
  editors=LAD|FBD sets=TESSALY stl=832 and=832 or=832 lad=482 fbd=482
  opcode=- format=- cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par DATA   in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par S_BIT  in    BOOL                   I|Q|M|V|S|L|T|C                          bit    BOOL
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   SIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 483 DL_WR DL_WR function
  editors=LAD|FBD sets=TESSALY stl=774 and=774 or=774 lad=483 fbd=483
  opcode=- format=- cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par LOG    in    BYTE                   CONST                                    byte   UNSIGNED
  par DATA   in    BYTE                   V|IND                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 484 FIFO FIFO function
  editors=LAD|FBD sets=TESSALY stl=846 and=846 or=846 lad=484 fbd=484
  opcode=- format=- cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par DATA   out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 485 LIFO LIFO function
  editors=LAD|FBD sets=TESSALY stl=847 and=847 or=847 lad=485 fbd=485
  opcode=- format=- cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par DATA   out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 490 RCP_WR RCP_WR function
  editors=LAD|FBD sets=TESSALY stl=773 and=773 or=773 lad=490 fbd=490
  opcode=- format=- cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par RCP    in    BYTE                   CONST                                    byte   UNSIGNED
  par INDX   in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   UNSIGNED
  par DATA   in    BYTE                   V|IND                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 491 DLW DLW function
  editors=LAD|FBD sets=TESSALY stl=841 and=841 or=841 lad=491 fbd=491
  opcode=- format=- cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    BYTE                   V|IND                                    byte   UNSIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 493 FILL FILL function
  editors=LAD|FBD sets=TESSALY stl=840 and=840 or=840 lad=493 fbd=493
  opcode=- format=- cat=65536 ieccat=1048576 exec=1 exp=2 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|IND                word   SIGNED

sig 494 FND FND function
  editors=LAD|FBD sets=TESSALY|IEC stl=842 and=842 or=842 lad=494 fbd=494
  opcode=- format=- cat=65536 ieccat=65536 exec=1 exp=14 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par PTN    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par INDX   inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED
  par CMD    in    BYTE                   CONST                                    byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL

sig 500 TON TON block
  editors=LAD|FBD sets=TESSALY stl=855 and=855 or=855 lad=500 fbd=500
  opcode=- format=- cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 501 TONR TONR block
  editors=LAD|FBD sets=TESSALY stl=856 and=856 or=856 lad=501 fbd=501
  opcode=- format=- cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 502 TOF TOF block
  editors=LAD|FBD sets=TESSALY stl=857 and=857 or=857 lad=502 fbd=502
  opcode=- format=- cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 503 BITIM BITIM function
  editors=LAD|FBD sets=TESSALY stl=858 and=858 or=858 lad=503 fbd=503
  opcode=- format=- cat=131088 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  UNSIGNED

sig 504 CITIM CITIM function
  editors=LAD|FBD sets=TESSALY stl=859 and=859 or=859 lad=504 fbd=504
  opcode=- format=- cat=131088 ieccat=1048576 exec=1 exp=0 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    DWORD                  V|M|SM|S|L|AC|IND                        dword  UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  UNSIGNED

sig 505 TON TON block
  editors=LAD|FBD sets=IEC stl=855 and=855 or=855 lad=505 fbd=505
  opcode=- format=- cat=1048576 ieccat=131088 exec=4 exp=9
  par Txxx   in    TON                    T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par ET     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 506 TOF TOF block
  editors=LAD|FBD sets=IEC stl=857 and=857 or=857 lad=506 fbd=506
  opcode=- format=- cat=1048576 ieccat=131088 exec=4 exp=9
  par Txxx   in    TOF                    T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par ET     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 507 TP TP block
  editors=LAD|FBD sets=IEC stl=-1 and=-1 or=-1 lad=507 fbd=507
  opcode=- format=- cat=1048576 ieccat=131088 exec=4 exp=9
  par Txxx   in    TP                     T                                        word   SIGNED
  par IN     in    PF                     -                                        none   BOOL
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par ET     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 510 LD LD contact
  editors=STL sets=TESSALY stl=510 and=511 or=512 lad=20 fbd=-1
  opcode=0x00 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 511 U A contact
  editors=STL sets=TESSALY stl=510 and=511 or=512 lad=20 fbd=-1
  opcode=0x01 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 512 O O contact
  editors=STL sets=TESSALY stl=510 and=511 or=512 lad=20 fbd=-1
  opcode=0x02 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 513 LDN LDN contact
  editors=STL sets=TESSALY stl=513 and=514 or=515 lad=21 fbd=-1
  opcode=0x03 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 514 UN AN contact
  editors=STL sets=TESSALY stl=513 and=514 or=515 lad=21 fbd=-1
  opcode=0x04 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 515 ON ON contact
  editors=STL sets=TESSALY stl=513 and=514 or=515 lad=21 fbd=-1
  opcode=0x05 format=A cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL

sig 516 LDI LDI contact
  editors=STL sets=TESSALY stl=516 and=517 or=518 lad=22 fbd=-1
  opcode=0x87 format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 517 UI AI contact
  editors=STL sets=TESSALY stl=516 and=517 or=518 lad=22 fbd=-1
  opcode=0x88 format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 518 OI OI contact
  editors=STL sets=TESSALY stl=516 and=517 or=518 lad=22 fbd=-1
  opcode=0x89 format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 519 LDNI LDNI contact
  editors=STL sets=TESSALY stl=519 and=520 or=521 lad=23 fbd=-1
  opcode=0x8A format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 520 UNI ANI contact
  editors=STL sets=TESSALY stl=519 and=520 or=521 lad=23 fbd=-1
  opcode=0x8B format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 521 ONI ONI contact
  editors=STL sets=TESSALY stl=519 and=520 or=521 lad=23 fbd=-1
  opcode=0x8C format=B cat=1 ieccat=1048576 exec=1 exp=0 flags=stack
  par bit    in    BOOL                   I                                        bit    BOOL

sig 522 NOT NOT contact
  editors=STL sets=TESSALY stl=522 and=522 or=522 lad=24 fbd=-1
  opcode=0x90 format=C cat=1 ieccat=1048576 exec=8 exp=0 flags=stack

sig 523 EU EU contact
  editors=STL sets=TESSALY stl=523 and=523 or=523 lad=25 fbd=120
  opcode=0x91 format=C cat=1 ieccat=1048576 exec=0 exp=0 flags=edge|stack
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED

sig 524 ED ED contact
  editors=STL sets=TESSALY stl=524 and=524 or=524 lad=26 fbd=121
  opcode=0x92 format=C cat=1 ieccat=1048576 exec=0 exp=0 flags=edge|stack
  par edge   in    BYTE                   CONST                                    byte   UNSIGNED

sig 525 EC EC contact
  editors=STL sets=TESSALY stl=525 and=525 or=525 lad=-1 fbd=-1
  opcode=0x93 format=C cat=1 ieccat=1048576 exec=0 exp=0 flags=edge|stack
  par edge1  in    BYTE                   CONST                                    byte   UNSIGNED
  par edge2  in    BYTE                   CONST                                    byte   UNSIGNED

sig 526 ENC ENC contact
  editors=STL sets=TESSALY stl=526 and=526 or=526 lad=-1 fbd=-1
  opcode=0x94 format=C cat=1 ieccat=1048576 exec=0 exp=0 flags=edge|stack
  par edge1  in    BYTE                   CONST                                    byte   UNSIGNED
  par edge2  in    BYTE                   CONST                                    byte   UNSIGNED

sig 527 ALD ALD contact
  editors=STL sets=TESSALY stl=527 and=527 or=527 lad=-1 fbd=-1
  opcode=0x95 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 528 OLD OLD contact
  editors=STL sets=TESSALY stl=528 and=528 or=528 lad=-1 fbd=-1
  opcode=0x96 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 529 LPS LPS contact
  editors=STL sets=TESSALY stl=529 and=529 or=529 lad=-1 fbd=-1
  opcode=0x97 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 530 LRD LRD contact
  editors=STL sets=TESSALY stl=530 and=530 or=530 lad=-1 fbd=-1
  opcode=0x98 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 531 LPP LPP contact
  editors=STL sets=TESSALY stl=531 and=531 or=531 lad=-1 fbd=-1
  opcode=0x99 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 532 = = coil
  editors=STL sets=TESSALY stl=532 and=532 or=532 lad=27 fbd=122
  opcode=0x06 format=A cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 533 =I =I coil
  editors=STL sets=TESSALY stl=533 and=533 or=533 lad=28 fbd=123
  opcode=0x8D format=B cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL

sig 534 S S coil
  editors=STL sets=TESSALY stl=534 and=534 or=534 lad=29 fbd=124
  opcode=0x9A format=D cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 535 SI SI coil
  editors=STL sets=TESSALY stl=535 and=535 or=535 lad=31 fbd=125
  opcode=0x9B format=D cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 536 R R coil
  editors=STL sets=TESSALY stl=536 and=536 or=536 lad=32 fbd=126
  opcode=0x9C format=D cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   I|Q|M|SM|V|S|L|T|C                       bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 537 RI RI coil
  editors=STL sets=TESSALY stl=537 and=537 or=537 lad=34 fbd=127
  opcode=0x9D format=D cat=1 ieccat=1048576 exec=1 exp=0
  par bit    out   BOOL                   Q                                        bit    BOOL
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 538 NOP NOP coil
  editors=STL sets=TESSALY stl=538 and=538 or=538 lad=36 fbd=445
  opcode=0x9E format=F cat=1 ieccat=1048576 exec=1 exp=0
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 539 LDS LDS contact
  editors=STL sets=TESSALY stl=539 and=539 or=539 lad=-1 fbd=-1
  opcode=0x9F format=F cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 550 TODR TODR function
  editors=STL sets=TESSALY stl=550 and=550 or=550 lad=447 fbd=447
  opcode=0xFE01 format=E cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED

sig 551 TODW TODW function
  editors=STL sets=TESSALY stl=551 and=551 or=551 lad=448 fbd=448
  opcode=0xFE02 format=E cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED

sig 552 TODRX TODRX function
  editors=STL sets=TESSALY stl=552 and=552 or=552 lad=449 fbd=449
  opcode=0xFE03 format=E cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED

sig 553 TODWX TODWX function
  editors=STL sets=TESSALY stl=553 and=553 or=553 lad=457 fbd=457
  opcode=0xFE04 format=E cat=2 ieccat=1048576 exec=1 exp=0 flags=eno
  par T      in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED

sig 560 XMT XMT function
  editors=STL sets=TESSALY stl=560 and=560 or=560 lad=450 fbd=450
  opcode=0xFE05 format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 561 RCV RCV function
  editors=STL sets=TESSALY stl=561 and=561 or=561 lad=451 fbd=451
  opcode=0xFE06 format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    BYTE                   V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 562 NETR NETR function
  editors=STL sets=TESSALY stl=562 and=562 or=562 lad=452 fbd=452
  opcode=0xFE07 format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    NETR_STRUCT|BYTE       V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 563 NETW NETW function
  editors=STL sets=TESSALY stl=563 and=563 or=563 lad=453 fbd=453
  opcode=0xFE08 format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    NETR_STRUCT|BYTE       V|M|SM|S|L|IND                           byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 564 GPA GPA function
  editors=STL sets=TESSALY stl=564 and=564 or=564 lad=454 fbd=454
  opcode=0xFE09 format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par ADDR   inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 565 SPA SPA function
  editors=STL sets=TESSALY stl=565 and=565 or=565 lad=456 fbd=456
  opcode=0xFE0A format=E cat=4 ieccat=1048576 exec=1 exp=0 flags=eno
  par ADDR   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par PORT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 570 LDB== LDB== contact
  editors=STL sets=TESSALY stl=570 and=571 or=572 lad=170 fbd=210
  opcode=0xFE0B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 571 UB== AB== contact
  editors=STL sets=TESSALY stl=570 and=571 or=572 lad=170 fbd=210
  opcode=0xFE0C format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 572 OB== OB== contact
  editors=STL sets=TESSALY stl=570 and=571 or=572 lad=170 fbd=210
  opcode=0xFE0D format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 573 LDB<> LDB<> contact
  editors=STL sets=TESSALY stl=573 and=574 or=575 lad=171 fbd=211
  opcode=0xFE0E format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 574 UB<> AB<> contact
  editors=STL sets=TESSALY stl=573 and=574 or=575 lad=171 fbd=211
  opcode=0xFE11 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 575 OB<> OB<> contact
  editors=STL sets=TESSALY stl=573 and=574 or=575 lad=171 fbd=211
  opcode=0xFE12 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 576 LDB>= LDB>= contact
  editors=STL sets=TESSALY stl=576 and=577 or=578 lad=172 fbd=212
  opcode=0xFE13 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 577 UB>= AB>= contact
  editors=STL sets=TESSALY stl=576 and=577 or=578 lad=172 fbd=212
  opcode=0xFE14 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 578 OB>= OB>= contact
  editors=STL sets=TESSALY stl=576 and=577 or=578 lad=172 fbd=212
  opcode=0xFE15 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 579 LDB<= LDB<= contact
  editors=STL sets=TESSALY stl=579 and=580 or=581 lad=173 fbd=213
  opcode=0xFE16 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 580 UB<= AB<= contact
  editors=STL sets=TESSALY stl=579 and=580 or=581 lad=173 fbd=213
  opcode=0xFE17 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 581 OB<= OB<= contact
  editors=STL sets=TESSALY stl=579 and=580 or=581 lad=173 fbd=213
  opcode=0xFE18 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 582 LDB> LDB> contact
  editors=STL sets=TESSALY stl=582 and=583 or=584 lad=174 fbd=214
  opcode=0xFE19 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 583 UB> AB> contact
  editors=STL sets=TESSALY stl=582 and=583 or=584 lad=174 fbd=214
  opcode=0xFE1A format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 584 OB> OB> contact
  editors=STL sets=TESSALY stl=582 and=583 or=584 lad=174 fbd=214
  opcode=0xFE1B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 585 LDB< LDB< contact
  editors=STL sets=TESSALY stl=585 and=586 or=587 lad=175 fbd=215
  opcode=0xFE1C format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 586 UB< AB< contact
  editors=STL sets=TESSALY stl=585 and=586 or=587 lad=175 fbd=215
  opcode=0xFE1D format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 587 OB< OB< contact
  editors=STL sets=TESSALY stl=585 and=586 or=587 lad=175 fbd=215
  opcode=0xFE98 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par IN2    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 588 LDW== LDW== contact
  editors=STL sets=TESSALY stl=588 and=589 or=590 lad=176 fbd=216
  opcode=0xFE1F format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 589 UW== AW== contact
  editors=STL sets=TESSALY stl=588 and=589 or=590 lad=176 fbd=216
  opcode=0xFE20 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 590 OW== OW== contact
  editors=STL sets=TESSALY stl=588 and=589 or=590 lad=176 fbd=216
  opcode=0xFE21 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 591 LDW<> LDW<> contact
  editors=STL sets=TESSALY stl=591 and=592 or=593 lad=177 fbd=217
  opcode=0xFE22 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 592 UW<> AW<> contact
  editors=STL sets=TESSALY stl=591 and=592 or=593 lad=177 fbd=217
  opcode=0xFE99 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 593 OW<> OW<> contact
  editors=STL sets=TESSALY stl=591 and=592 or=593 lad=177 fbd=217
  opcode=0xFE25 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 594 LDW>= LDW>= contact
  editors=STL sets=TESSALY stl=594 and=595 or=596 lad=178 fbd=218
  opcode=0xFE26 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 595 UW>= AW>= contact
  editors=STL sets=TESSALY stl=594 and=595 or=596 lad=178 fbd=218
  opcode=0xFE27 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 596 OW>= OW>= contact
  editors=STL sets=TESSALY stl=594 and=595 or=596 lad=178 fbd=218
  opcode=0xFE28 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 597 LDW<= LDW<= contact
  editors=STL sets=TESSALY stl=597 and=598 or=599 lad=179 fbd=219
  opcode=0xFE29 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 598 UW<= AW<= contact
  editors=STL sets=TESSALY stl=597 and=598 or=599 lad=179 fbd=219
  opcode=0xFE2A format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 599 OW<= OW<= contact
  editors=STL sets=TESSALY stl=597 and=598 or=599 lad=179 fbd=219
  opcode=0xFE2B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 600 LDW> LDW> contact
  editors=STL sets=TESSALY stl=600 and=601 or=602 lad=180 fbd=220
  opcode=0xFE2C format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 601 UW> AW> contact
  editors=STL sets=TESSALY stl=600 and=601 or=602 lad=180 fbd=220
  opcode=0xFE2D format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 602 OW> OW> contact
  editors=STL sets=TESSALY stl=600 and=601 or=602 lad=180 fbd=220
  opcode=0xFE2E format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 603 LDW< LDW< contact
  editors=STL sets=TESSALY stl=603 and=604 or=605 lad=181 fbd=221
  opcode=0xFE2F format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 604 UW< AW< contact
  editors=STL sets=TESSALY stl=603 and=604 or=605 lad=181 fbd=221
  opcode=0xFE30 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 605 OW< OW< contact
  editors=STL sets=TESSALY stl=603 and=604 or=605 lad=181 fbd=221
  opcode=0xFE31 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par IN2    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 606 LDD== LDD== contact
  editors=STL sets=TESSALY stl=606 and=607 or=608 lad=182 fbd=222
  opcode=0xFE32 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 607 UD== AD== contact
  editors=STL sets=TESSALY stl=606 and=607 or=608 lad=182 fbd=222
  opcode=0xFE33 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 608 OD== OD== contact
  editors=STL sets=TESSALY stl=606 and=607 or=608 lad=182 fbd=222
  opcode=0xFE34 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 609 LDD<> LDD<> contact
  editors=STL sets=TESSALY stl=609 and=610 or=611 lad=183 fbd=223
  opcode=0xFE35 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 610 UD<> AD<> contact
  editors=STL sets=TESSALY stl=609 and=610 or=611 lad=183 fbd=223
  opcode=0xFE36 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 611 OD<> OD<> contact
  editors=STL sets=TESSALY stl=609 and=610 or=611 lad=183 fbd=223
  opcode=0xFE37 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 612 LDD>= LDD>= contact
  editors=STL sets=TESSALY stl=612 and=613 or=614 lad=184 fbd=224
  opcode=0xFE38 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 613 UD>= AD>= contact
  editors=STL sets=TESSALY stl=612 and=613 or=614 lad=184 fbd=224
  opcode=0xFE39 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 614 OD>= OD>= contact
  editors=STL sets=TESSALY stl=612 and=613 or=614 lad=184 fbd=224
  opcode=0xFE3A format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 615 LDD<= LDD<= contact
  editors=STL sets=TESSALY stl=615 and=616 or=617 lad=185 fbd=225
  opcode=0xFE3B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 616 UD<= AD<= contact
  editors=STL sets=TESSALY stl=615 and=616 or=617 lad=185 fbd=225
  opcode=0xFE3C format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 617 OD<= OD<= contact
  editors=STL sets=TESSALY stl=615 and=616 or=617 lad=185 fbd=225
  opcode=0xFE3D format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 618 LDD> LDD> contact
  editors=STL sets=TESSALY stl=618 and=619 or=620 lad=186 fbd=226
  opcode=0xFE3E format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 619 UD> AD> contact
  editors=STL sets=TESSALY stl=618 and=619 or=620 lad=186 fbd=226
  opcode=0xFE3F format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 620 OD> OD> contact
  editors=STL sets=TESSALY stl=618 and=619 or=620 lad=186 fbd=226
  opcode=0xFE40 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 621 LDD< LDD< contact
  editors=STL sets=TESSALY stl=621 and=622 or=623 lad=187 fbd=227
  opcode=0xFE41 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 622 UD< AD< contact
  editors=STL sets=TESSALY stl=621 and=622 or=623 lad=187 fbd=227
  opcode=0xFE42 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 623 OD< OD< contact
  editors=STL sets=TESSALY stl=621 and=622 or=623 lad=187 fbd=227
  opcode=0xFE43 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par IN2    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED

sig 624 LDR== LDR== contact
  editors=STL sets=TESSALY stl=624 and=625 or=626 lad=188 fbd=228
  opcode=0xFE44 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 625 UR== AR== contact
  editors=STL sets=TESSALY stl=624 and=625 or=626 lad=188 fbd=228
  opcode=0xFE45 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 626 OR== OR== contact
  editors=STL sets=TESSALY stl=624 and=625 or=626 lad=188 fbd=228
  opcode=0xFE46 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 627 LDR<> LDR<> contact
  editors=STL sets=TESSALY stl=627 and=628 or=629 lad=189 fbd=229
  opcode=0xFE47 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 628 UR<> AR<> contact
  editors=STL sets=TESSALY stl=627 and=628 or=629 lad=189 fbd=229
  opcode=0xFE48 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 629 OR<> OR<> contact
  editors=STL sets=TESSALY stl=627 and=628 or=629 lad=189 fbd=229
  opcode=0xFE49 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 630 LDR>= LDR>= contact
  editors=STL sets=TESSALY stl=630 and=631 or=632 lad=190 fbd=230
  opcode=0xFE4A format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 631 UR>= AR>= contact
  editors=STL sets=TESSALY stl=630 and=631 or=632 lad=190 fbd=230
  opcode=0xFE4B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 632 OR>= OR>= contact
  editors=STL sets=TESSALY stl=630 and=631 or=632 lad=190 fbd=230
  opcode=0xFE4C format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 633 LDR<= LDR<= contact
  editors=STL sets=TESSALY stl=633 and=634 or=635 lad=191 fbd=231
  opcode=0xFE4D format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 634 UR<= AR<= contact
  editors=STL sets=TESSALY stl=633 and=634 or=635 lad=191 fbd=231
  opcode=0xFE4E format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 635 OR<= OR<= contact
  editors=STL sets=TESSALY stl=633 and=634 or=635 lad=191 fbd=231
  opcode=0xFE4F format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 636 LDR> LDR> contact
  editors=STL sets=TESSALY stl=636 and=637 or=638 lad=192 fbd=232
  opcode=0xFE50 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 637 UR> AR> contact
  editors=STL sets=TESSALY stl=636 and=637 or=638 lad=192 fbd=232
  opcode=0xFE51 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 638 OR> OR> contact
  editors=STL sets=TESSALY stl=636 and=637 or=638 lad=192 fbd=232
  opcode=0xFE52 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 639 LDR< LDR< contact
  editors=STL sets=TESSALY stl=639 and=640 or=641 lad=193 fbd=233
  opcode=0xFE53 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 640 UR< AR< contact
  editors=STL sets=TESSALY stl=639 and=640 or=641 lad=193 fbd=233
  opcode=0xFE54 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 641 OR< OR< contact
  editors=STL sets=TESSALY stl=639 and=640 or=641 lad=193 fbd=233
  opcode=0xFE55 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par IN2    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL

sig 642 LDS== LDS== contact
  editors=STL sets=TESSALY stl=642 and=643 or=644 lad=194 fbd=234
  opcode=0xFE56 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 643 US== AS== contact
  editors=STL sets=TESSALY stl=642 and=643 or=644 lad=194 fbd=234
  opcode=0xFE57 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 644 OS== OS== contact
  editors=STL sets=TESSALY stl=642 and=643 or=644 lad=194 fbd=234
  opcode=0xFE58 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 645 LDS<> LDS<> contact
  editors=STL sets=TESSALY stl=645 and=646 or=647 lad=195 fbd=235
  opcode=0xFE59 format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 646 US<> AS<> contact
  editors=STL sets=TESSALY stl=645 and=646 or=647 lad=195 fbd=235
  opcode=0xFE5A format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 647 OS<> OS<> contact
  editors=STL sets=TESSALY stl=645 and=646 or=647 lad=195 fbd=235
  opcode=0xFE5B format=I cat=8 ieccat=1048576 exec=1 exp=0 flags=stack
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8

sig 670 BTI BTI function
  editors=STL sets=TESSALY stl=670 and=670 or=670 lad=270 fbd=270
  opcode=0xA0 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 671 ITB ITB function
  editors=STL sets=TESSALY stl=671 and=671 or=671 lad=271 fbd=271
  opcode=0xA1 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 672 ITD ITD function
  editors=STL sets=TESSALY stl=672 and=672 or=672 lad=272 fbd=272
  opcode=0xA2 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 673 DTI DTI function
  editors=STL sets=TESSALY stl=673 and=673 or=673 lad=273 fbd=273
  opcode=0xA3 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 674 DTR DTR function
  editors=STL sets=TESSALY stl=674 and=674 or=674 lad=274 fbd=274
  opcode=0xA4 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 675 ROUND ROUND function
  editors=STL sets=TESSALY stl=675 and=675 or=675 lad=277 fbd=277
  opcode=0xFE5C format=I cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 676 TRUNC TRUNC function
  editors=STL sets=TESSALY stl=676 and=676 or=676 lad=278 fbd=278
  opcode=0xFE5D format=I cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 677 BCDI BCDI function
  editors=STL sets=TESSALY stl=677 and=677 or=677 lad=275 fbd=275
  opcode=0xA5 format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 678 IBCD IBCD function
  editors=STL sets=TESSALY stl=678 and=678 or=678 lad=276 fbd=276
  opcode=0xAA format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 679 ITA ITA function
  editors=STL sets=TESSALY stl=679 and=679 or=679 lad=279 fbd=279
  opcode=0xFE5E format=E cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par FMT    in    BYTE                   CONST                                    byte   HEX

sig 680 DTA DTA function
  editors=STL sets=TESSALY stl=680 and=680 or=680 lad=280 fbd=280
  opcode=0xFE5F format=E cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par FMT    in    BYTE                   CONST                                    byte   HEX

sig 681 RTA RTA function
  editors=STL sets=TESSALY stl=681 and=681 or=681 lad=281 fbd=281
  opcode=0xFE60 format=E cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par FMT    in    BYTE                   CONST                                    byte   HEX

sig 682 DECO DECO function
  editors=STL sets=TESSALY stl=682 and=682 or=682 lad=282 fbd=282
  opcode=0xAB format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 683 ENCO ENCO function
  editors=STL sets=TESSALY stl=683 and=683 or=683 lad=283 fbd=283
  opcode=0xAC format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 684 ATH ATH function
  editors=STL sets=TESSALY stl=684 and=684 or=684 lad=284 fbd=284
  opcode=0xFE61 format=E cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   HEX
  par LEN    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 685 HTA HTA function
  editors=STL sets=TESSALY stl=685 and=685 or=685 lad=285 fbd=285
  opcode=0xFE62 format=E cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   V|M|SM|S|L|IND                           byte   HEX
  par OUT    out   BYTE                   V|M|SM|S|L|IND                           byte   ASCII
  par LEN    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 686 SEG SEG function
  editors=STL sets=TESSALY stl=686 and=686 or=686 lad=286 fbd=286
  opcode=0xAD format=D cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 687 STI STI function
  editors=STL sets=TESSALY stl=687 and=687 or=687 lad=287 fbd=287
  opcode=0xFE63 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 688 STD STD function
  editors=STL sets=TESSALY stl=688 and=688 or=688 lad=288 fbd=288
  opcode=0xFE64 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 689 STR STR function
  editors=STL sets=TESSALY stl=689 and=689 or=689 lad=289 fbd=289
  opcode=0xFE65 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 690 ITS ITS function
  editors=STL sets=TESSALY stl=690 and=690 or=690 lad=290 fbd=290
  opcode=0xFE66 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 691 DTS DTS function
  editors=STL sets=TESSALY stl=691 and=691 or=691 lad=291 fbd=291
  opcode=0xFE67 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 692 RTS RTS function
  editors=STL sets=TESSALY stl=692 and=692 or=692 lad=292 fbd=292
  opcode=0xFE68 format=J cat=16 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par FMT    in    BYTE                   CONST                                    byte   HEX
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 700 CTU CTU block
  editors=STL sets=TESSALY stl=700 and=700 or=700 lad=310 fbd=310
  opcode=0xA8 format=D cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 701 CTD CTD block
  editors=STL sets=TESSALY stl=701 and=701 or=701 lad=311 fbd=311
  opcode=0xFE10 format=I cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 702 CTUD CTUD block
  editors=STL sets=TESSALY stl=702 and=702 or=702 lad=312 fbd=312
  opcode=0xA9 format=D cat=32 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 703 HDEF HDEF function
  editors=STL sets=TESSALY stl=703 and=703 or=703 lad=313 fbd=313
  opcode=0xFE69 format=E cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par HSC    in    BYTE                   CONST                                    byte   UNSIGNED
  par MODE   in    BYTE                   CONST                                    byte   UNSIGNED

sig 704 HSC HSC function
  editors=STL sets=TESSALY stl=704 and=704 or=704 lad=314 fbd=314
  opcode=0xFE6A format=E cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 705 PLS PLS function
  editors=STL sets=TESSALY stl=705 and=705 or=705 lad=315 fbd=315
  opcode=0xFE6B format=E cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 706 PLSX PLSX function
  editors=STL sets=TESSALY stl=706 and=706 or=706 lad=316 fbd=316
  opcode=0xFE6C format=E cat=32 ieccat=1048576 exec=1 exp=0 flags=eno
  par N      in    BYTE                   CONST                                    byte   UNSIGNED
  par CMD    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 710 +R +R function
  editors=STL sets=TESSALY stl=710 and=710 or=710 lad=330 fbd=330
  opcode=0xFE6D format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    inout REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 711 -R -R function
  editors=STL sets=TESSALY stl=711 and=711 or=711 lad=331 fbd=331
  opcode=0xFE6E format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    inout REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 712 *R *R function
  editors=STL sets=TESSALY stl=712 and=712 or=712 lad=332 fbd=332
  opcode=0xFE6F format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    inout REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 713 /R /R function
  editors=STL sets=TESSALY stl=713 and=713 or=713 lad=333 fbd=333
  opcode=0xFE70 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    inout REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 714 SQRT SQRT function
  editors=STL sets=TESSALY stl=714 and=714 or=714 lad=334 fbd=334
  opcode=0xFE71 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 715 PID PID function
  editors=STL sets=TESSALY stl=715 and=715 or=715 lad=340 fbd=340
  opcode=0xFE72 format=E cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    PID_STRUCT|BYTE        V|IND                                    byte   UNSIGNED
  par LOOP   in    BYTE                   CONST                                    byte   UNSIGNED

sig 716 SIN SIN function
  editors=STL sets=TESSALY stl=716 and=716 or=716 lad=335 fbd=335
  opcode=0xFE73 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 717 COS COS function
  editors=STL sets=TESSALY stl=717 and=717 or=717 lad=336 fbd=336
  opcode=0xFE74 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 718 TAN TAN function
  editors=STL sets=TESSALY stl=718 and=718 or=718 lad=337 fbd=337
  opcode=0xFE75 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 719 LN LN function
  editors=STL sets=TESSALY stl=719 and=719 or=719 lad=338 fbd=338
  opcode=0xFE76 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 720 EXP EXP function
  editors=STL sets=TESSALY stl=720 and=720 or=720 lad=339 fbd=339
  opcode=0xFE77 format=I cat=64 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 725 +I +I function
  editors=STL sets=TESSALY stl=725 and=725 or=725 lad=345 fbd=345
  opcode=0xAE format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 726 +D +D function
  editors=STL sets=TESSALY stl=726 and=726 or=726 lad=346 fbd=346
  opcode=0xAF format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 727 -I -I function
  editors=STL sets=TESSALY stl=727 and=727 or=727 lad=347 fbd=347
  opcode=0xB0 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 728 -D -D function
  editors=STL sets=TESSALY stl=728 and=728 or=728 lad=348 fbd=348
  opcode=0xB1 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 729 MUL MUL function
  editors=STL sets=TESSALY stl=729 and=729 or=729 lad=349 fbd=349
  opcode=0xB2 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 730 *I *I function
  editors=STL sets=TESSALY stl=730 and=730 or=730 lad=350 fbd=350
  opcode=0xB3 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 731 *D *D function
  editors=STL sets=TESSALY stl=731 and=731 or=731 lad=351 fbd=351
  opcode=0xB4 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 732 DIV DIV function
  editors=STL sets=TESSALY stl=732 and=732 or=732 lad=352 fbd=352
  opcode=0xB5 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 733 /I /I function
  editors=STL sets=TESSALY stl=733 and=733 or=733 lad=353 fbd=353
  opcode=0xB6 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 734 /D /D function
  editors=STL sets=TESSALY stl=734 and=734 or=734 lad=354 fbd=354
  opcode=0xB7 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DINT                   I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 735 INCB INCB function
  editors=STL sets=TESSALY stl=735 and=735 or=735 lad=355 fbd=355
  opcode=0xB8 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 736 INCW INCW function
  editors=STL sets=TESSALY stl=736 and=736 or=736 lad=356 fbd=356
  opcode=0xB9 format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 737 INCD INCD function
  editors=STL sets=TESSALY stl=737 and=737 or=737 lad=357 fbd=357
  opcode=0xBA format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 738 DECB DECB function
  editors=STL sets=TESSALY stl=738 and=738 or=738 lad=358 fbd=358
  opcode=0xBB format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 739 DECW DECW function
  editors=STL sets=TESSALY stl=739 and=739 or=739 lad=359 fbd=359
  opcode=0xBC format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 740 DECD DECD function
  editors=STL sets=TESSALY stl=740 and=740 or=740 lad=360 fbd=360
  opcode=0xBD format=D cat=128 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DINT                   I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 750 INT INT coil
  editors=STL sets=TESSALY stl=750 and=750 or=750 lad=-1 fbd=-1
  opcode=0xCD format=G cat=1048576 ieccat=1048576 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 751 RETI RETI coil
  editors=STL sets=TESSALY stl=751 and=751 or=751 lad=-1 fbd=-1
  opcode=0xE2 format=C cat=1048576 ieccat=1048576 exec=0 exp=0

sig 752 STOP STOP coil
  editors=STL sets=TESSALY stl=752 and=752 or=752 lad=367 fbd=367
  opcode=0xC0 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 753 ENI ENI coil
  editors=STL sets=TESSALY stl=753 and=753 or=753 lad=439 fbd=439
  opcode=0xC1 format=C cat=256 ieccat=1048576 exec=0 exp=0

sig 754 DISI DISI coil
  editors=STL sets=TESSALY stl=754 and=754 or=754 lad=440 fbd=440
  opcode=0xC2 format=C cat=256 ieccat=1048576 exec=0 exp=0

sig 755 ATCH ATCH function
  editors=STL sets=TESSALY stl=755 and=755 or=755 lad=375 fbd=375
  opcode=0xC3 format=D cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par INT    in    INTR                   INT|CONST                                byte   UNSIGNED
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 756 DTCH DTCH function
  editors=STL sets=TESSALY stl=756 and=756 or=756 lad=376 fbd=376
  opcode=0xC4 format=D cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 757 CEVNT CEVNT function
  editors=STL sets=TESSALY stl=757 and=757 or=757 lad=377 fbd=377
  opcode=0xC5 format=D cat=256 ieccat=1048576 exec=1 exp=0 flags=eno
  par EVNT   in    BYTE                   CONST                                    byte   UNSIGNED

sig 760 INVB INVB function
  editors=STL sets=TESSALY stl=760 and=760 or=760 lad=380 fbd=380
  opcode=0xC6 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 761 INVW INVW function
  editors=STL sets=TESSALY stl=761 and=761 or=761 lad=381 fbd=381
  opcode=0xC7 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 762 INVD INVD function
  editors=STL sets=TESSALY stl=762 and=762 or=762 lad=382 fbd=382
  opcode=0xC8 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 763 ANDB WANDB function
  editors=STL sets=TESSALY stl=763 and=763 or=763 lad=383 fbd=383
  opcode=0xC9 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 764 ANDW WANDW function
  editors=STL sets=TESSALY stl=764 and=764 or=764 lad=384 fbd=384
  opcode=0xCA format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 765 ANDD WANDD function
  editors=STL sets=TESSALY stl=765 and=765 or=765 lad=385 fbd=385
  opcode=0xCB format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 766 ORB WORB function
  editors=STL sets=TESSALY stl=766 and=766 or=766 lad=386 fbd=386
  opcode=0xCC format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 767 ORW WORW function
  editors=STL sets=TESSALY stl=767 and=767 or=767 lad=387 fbd=387
  opcode=0xF5 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 768 ORD WORD function
  editors=STL sets=TESSALY stl=768 and=768 or=768 lad=388 fbd=388
  opcode=0xCE format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 769 XORB WXORB function
  editors=STL sets=TESSALY stl=769 and=769 or=769 lad=389 fbd=389
  opcode=0xCF format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   HEX
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX

sig 770 XORW WXORW function
  editors=STL sets=TESSALY stl=770 and=770 or=770 lad=390 fbd=390
  opcode=0xD0 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   HEX
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 771 XORD WXORD function
  editors=STL sets=TESSALY stl=771 and=771 or=771 lad=391 fbd=391
  opcode=0xD1 format=D cat=512 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    DWORD                  I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  HEX
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX

sig 772 RCP_RD RCP_RD function
  editors=STL sets=TESSALY stl=772 and=772 or=772 lad=361 fbd=361
  opcode=0xFE78 format=E cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par RCP    in    BYTE                   CONST                                    byte   UNSIGNED
  par INDX   in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   UNSIGNED
  par DATA   out   BYTE                   V|IND                                    byte   UNSIGNED

sig 773 RCP_WR RCP_WR function
  editors=STL sets=TESSALY stl=773 and=773 or=773 lad=490 fbd=490
  opcode=0xFE79 format=E cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par RCP    in    BYTE                   CONST                                    byte   UNSIGNED
  par INDX   in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   UNSIGNED
  par DATA   in    BYTE                   V|IND                                    byte   UNSIGNED

sig 774 DL_WR DL_WR function
  editors=STL sets=TESSALY stl=774 and=774 or=774 lad=483 fbd=483
  opcode=0xFE7A format=E cat=262144 ieccat=1048576 exec=1 exp=0 flags=eno
  par LOG    in    BYTE                   CONST                                    byte   UNSIGNED
  par DATA   in    BYTE                   V|IND                                    byte   UNSIGNED

sig 780 MOVB MOVB function
  editors=STL sets=TESSALY stl=780 and=780 or=780 lad=415 fbd=415
  opcode=0xD2 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 781 MOVW MOVW function
  editors=STL sets=TESSALY stl=781 and=781 or=781 lad=416 fbd=416
  opcode=0xD3 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    WORD|INT               I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   WORD|INT               I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 782 MOVD MOVD function
  editors=STL sets=TESSALY stl=782 and=782 or=782 lad=417 fbd=417
  opcode=0xD4 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DWORD|DINT             I|Q|M|SM|V|S|L|HC|AC|CONST|IND|ADDR      dword  SIGNED
  par OUT    out   DWORD|DINT             I|Q|M|SM|V|S|L|AC|IND                    dword  SIGNED

sig 783 MOVR MOVR function
  editors=STL sets=TESSALY stl=783 and=783 or=783 lad=418 fbd=418
  opcode=0xFE7B format=I cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    REAL                   I|Q|M|SM|V|S|L|AC|CONST|IND              dword  REAL
  par OUT    out   REAL                   I|Q|M|SM|V|S|L|AC|IND                    dword  REAL

sig 784 BMB BMB function
  editors=STL sets=TESSALY stl=784 and=784 or=784 lad=419 fbd=419
  opcode=0xFE7C format=E cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|IND                       byte   UNSIGNED
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|IND                       byte   UNSIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 785 BMW BMW function
  editors=STL sets=TESSALY stl=785 and=785 or=785 lad=420 fbd=420
  opcode=0xFE7D format=E cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    WORD                   I|Q|M|SM|V|S|L|T|C|AI|IND                word   SIGNED
  par OUT    out   WORD                   I|Q|M|SM|V|S|L|T|C|AQ|IND                word   SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 786 BMD BMD function
  editors=STL sets=TESSALY stl=786 and=786 or=786 lad=421 fbd=421
  opcode=0xFE7E format=E cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DWORD                  I|Q|M|SM|V|S|L|IND                       dword  SIGNED
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|IND                       dword  SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 787 SWAP SWAP function
  editors=STL sets=TESSALY stl=787 and=787 or=787 lad=424 fbd=424
  opcode=0xF4 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX

sig 788 BIR BIR function
  editors=STL sets=TESSALY stl=788 and=788 or=788 lad=422 fbd=422
  opcode=0xD7 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I                                        byte   UNSIGNED
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 789 BIW BIW function
  editors=STL sets=TESSALY stl=789 and=789 or=789 lad=423 fbd=423
  opcode=0xD8 format=D cat=2048 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   BYTE                   Q                                        byte   UNSIGNED

sig 795 FOR FOR function
  editors=STL sets=TESSALY stl=795 and=795 or=795 lad=442 fbd=442
  opcode=0xFE7F format=E cat=8320 ieccat=1048576 exec=1 exp=0 flags=eno
  par INDX   inout INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED
  par INIT   in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par FINAL  in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 796 END END coil
  editors=STL sets=TESSALY stl=796 and=796 or=796 lad=438 fbd=438
  opcode=0xD9 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 797 JMP JMP coil
  editors=STL sets=TESSALY stl=797 and=797 or=797 lad=431 fbd=431
  opcode=0xDA format=G cat=8320 ieccat=1048576 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 798 LBL LBL function
  editors=STL sets=TESSALY stl=798 and=798 or=798 lad=432 fbd=432
  opcode=0xFE80 format=E cat=8320 ieccat=1048576 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 799 LSCR LSCR function
  editors=STL sets=TESSALY stl=799 and=799 or=799 lad=433 fbd=433
  opcode=0xDB format=B cat=8320 ieccat=1048576 exec=0 exp=0
  par S_bit  in    BOOL                   S                                        bit    BOOL

sig 800 SCRT SCRT coil
  editors=STL sets=TESSALY stl=800 and=800 or=800 lad=434 fbd=434
  opcode=0xDC format=B cat=8320 ieccat=1048576 exec=0 exp=0
  par S_bit  out   BOOL                   S                                        bit    BOOL

sig 801 SCRE SCRE coil
  editors=STL sets=TESSALY stl=801 and=801 or=801 lad=435 fbd=435
  opcode=0xDD format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 802 SBR SBR coil
  editors=STL sets=TESSALY stl=802 and=802 or=802 lad=-1 fbd=-1
  opcode=0xD6 format=G cat=1048576 ieccat=1048576 exec=0 exp=0
  par N      in    WORD                   CONST                                    word   UNSIGNED

sig 803 CRET CRET coil
  editors=STL sets=TESSALY stl=803 and=803 or=803 lad=35 fbd=372
  opcode=0xDF format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 804 RET RET coil
  editors=STL sets=TESSALY stl=804 and=804 or=804 lad=-1 fbd=-1
  opcode=0xE0 format=C cat=1048576 ieccat=1048576 exec=0 exp=0

sig 805 CRETI CRETI coil
  editors=STL sets=TESSALY stl=805 and=805 or=805 lad=436 fbd=436
  opcode=0xE1 format=C cat=256 ieccat=1048576 exec=0 exp=0

sig 806 MEND MEND coil
  editors=STL sets=TESSALY stl=806 and=806 or=806 lad=-1 fbd=-1
  opcode=0xDE format=C cat=1048576 ieccat=1048576 exec=0 exp=0

sig 807 NEXT NEXT coil
  editors=STL sets=TESSALY stl=807 and=807 or=807 lad=430 fbd=430
  opcode=0xE3 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 808 WDR WDR coil
  editors=STL sets=TESSALY stl=808 and=808 or=808 lad=441 fbd=441
  opcode=0xE4 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 809 CSCRE CSCRE coil
  editors=STL sets=TESSALY stl=809 and=809 or=809 lad=455 fbd=455
  opcode=0xE5 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 810 CALL CALL function
  editors=STL sets=TESSALY stl=810 and=810 or=810 lad=-1 fbd=-1
  opcode=0xFE23 format=J cat=1048576 ieccat=1048576 exec=4 exp=0
  par SBR    in    SBR                    SBR                                      word   UNSIGNED

sig 811 CEND CEND coil
  editors=STL sets=TESSALY stl=811 and=811 or=811 lad=437 fbd=437
  opcode=0xE6 format=C cat=8320 ieccat=1048576 exec=0 exp=0

sig 812 DLED DLED function
  editors=STL sets=TESSALY stl=812 and=812 or=812 lad=446 fbd=446
  opcode=0xFE81 format=E cat=8320 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 813 LDS LDS contact
  editors=STL sets=TESSALY stl=813 and=813 or=813 lad=-1 fbd=-1
  opcode=0xBE format=F cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 814 LDENO LDENO contact
  editors=STL sets=TESSALY stl=814 and=814 or=814 lad=-1 fbd=-1
  opcode=0xBF format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 820 SLB SHL_B function
  editors=STL sets=TESSALY stl=820 and=820 or=820 lad=470 fbd=470
  opcode=0xE7 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 821 SLW SHL_W function
  editors=STL sets=TESSALY stl=821 and=821 or=821 lad=471 fbd=471
  opcode=0xE8 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 822 SLD SHL_D function
  editors=STL sets=TESSALY stl=822 and=822 or=822 lad=472 fbd=472
  opcode=0xE9 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 823 SRB SHR_B function
  editors=STL sets=TESSALY stl=823 and=823 or=823 lad=473 fbd=473
  opcode=0xEA format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 824 SRW SHR_W function
  editors=STL sets=TESSALY stl=824 and=824 or=824 lad=474 fbd=474
  opcode=0xEB format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 825 SRD SHR_D function
  editors=STL sets=TESSALY stl=825 and=825 or=825 lad=475 fbd=475
  opcode=0xEC format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 826 RLB ROL_B function
  editors=STL sets=TESSALY stl=826 and=826 or=826 lad=476 fbd=476
  opcode=0xED format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 827 RLW ROL_W function
  editors=STL sets=TESSALY stl=827 and=827 or=827 lad=477 fbd=477
  opcode=0xEE format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 828 RLD ROL_D function
  editors=STL sets=TESSALY stl=828 and=828 or=828 lad=478 fbd=478
  opcode=0xEF format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 829 RRB ROR_B function
  editors=STL sets=TESSALY stl=829 and=829 or=829 lad=479 fbd=479
  opcode=0xF0 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 830 RRW ROR_W function
  editors=STL sets=TESSALY stl=830 and=830 or=830 lad=480 fbd=480
  opcode=0xF1 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 831 RRD ROR_D function
  editors=STL sets=TESSALY stl=831 and=831 or=831 lad=481 fbd=481
  opcode=0xF2 format=D cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    inout DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  HEX
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 832 SHRB SHRB function
  editors=STL sets=TESSALY stl=832 and=832 or=832 lad=482 fbd=482
  opcode=0xFE82 format=E cat=16384 ieccat=1048576 exec=1 exp=0 flags=eno
  par DATA   in    BOOL                   I|Q|M|SM|T|C|V|S|L                       bit    BOOL
  par S_BIT  in    BOOL                   I|Q|M|V|S|L|T|C                          bit    BOOL
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   SIGNED

sig 840 FILL FILL function
  editors=STL sets=TESSALY stl=840 and=840 or=840 lad=493 fbd=493
  opcode=0xFE83 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par OUT    out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|IND                word   SIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED

sig 841 DLW DLW function
  editors=STL sets=TESSALY stl=841 and=841 or=841 lad=491 fbd=491
  opcode=0xFE84 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    BYTE                   V|IND                                    byte   UNSIGNED
  par N      in    BYTE                   CONST                                    byte   UNSIGNED

sig 842 FND= FND= function
  editors=STL sets=TESSALY stl=842 and=842 or=842 lad=494 fbd=494
  opcode=0xFE85 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par PTN    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par INDX   inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 843 FND<> FND<> function
  editors=STL sets=TESSALY stl=843 and=843 or=843 lad=494 fbd=494
  opcode=0xFE86 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par PTN    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par INDX   inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 844 FND< FND< function
  editors=STL sets=TESSALY stl=844 and=844 or=844 lad=494 fbd=494
  opcode=0xFE87 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par PTN    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par INDX   inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 845 FND> FND> function
  editors=STL sets=TESSALY stl=845 and=845 or=845 lad=494 fbd=494
  opcode=0xFE88 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par PTN    in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par INDX   inout WORD                   I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 846 FIFO FIFO function
  editors=STL sets=TESSALY stl=846 and=846 or=846 lad=484 fbd=484
  opcode=0xFE89 format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par DATA   out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 847 LIFO LIFO function
  editors=STL sets=TESSALY stl=847 and=847 or=847 lad=485 fbd=485
  opcode=0xFE8A format=E cat=65536 ieccat=1048576 exec=1 exp=0 flags=eno
  par TBL    in    WORD                   V|IND                                    word   SIGNED
  par DATA   out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 855 TON TON block
  editors=STL sets=TESSALY stl=855 and=855 or=855 lad=500 fbd=500
  opcode=0xA6 format=D cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 856 TONR TONR block
  editors=STL sets=TESSALY stl=856 and=856 or=856 lad=501 fbd=501
  opcode=0xA7 format=D cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 857 TOF TOF block
  editors=STL sets=TESSALY stl=857 and=857 or=857 lad=502 fbd=502
  opcode=0xFE0F format=I cat=131088 ieccat=1048576 exec=4 exp=0
  par Txxx   in    TON|TOF|TP|WORD        T                                        word   SIGNED
  par PT     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED

sig 858 BITIM BITIM function
  editors=STL sets=TESSALY stl=858 and=858 or=858 lad=503 fbd=503
  opcode=0xFE8B format=E cat=131088 ieccat=1048576 exec=1 exp=0 flags=eno
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  UNSIGNED

sig 859 CITIM CITIM function
  editors=STL sets=TESSALY stl=859 and=859 or=859 lad=504 fbd=504
  opcode=0xFE8C format=E cat=131088 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    DWORD                  V|M|SM|S|L|AC|IND                        dword  UNSIGNED
  par OUT    out   DWORD                  I|Q|M|SM|V|S|L|AC|IND                    dword  UNSIGNED

sig 865 AENO AENO contact
  editors=STL sets=TESSALY stl=865 and=865 or=865 lad=-1 fbd=-1
  opcode=0xF3 format=C cat=1048576 ieccat=1048576 exec=8 exp=0 flags=stack

sig 870 SR SR function
  editors=STL sets=TESSALY stl=870 and=870 or=870 lad=-1 fbd=-1
  opcode=0xFE8D format=E cat=1048576 ieccat=1048576 exec=4 exp=0
  par S1     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 871 RS RS function
  editors=STL sets=TESSALY stl=871 and=871 or=871 lad=-1 fbd=-1
  opcode=0xFE8E format=E cat=1048576 ieccat=1048576 exec=4 exp=0
  par R1     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL

sig 872 CTU CTU block
  editors=STL sets=TESSALY stl=872 and=872 or=872 lad=-1 fbd=-1
  opcode=0xFE8F format=E cat=1048576 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 873 CTD CTD block
  editors=STL sets=TESSALY stl=873 and=873 or=873 lad=-1 fbd=-1
  opcode=0xFE90 format=E cat=1048576 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CD     in    PF                     -                                        none   BOOL
  par LD     in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par Q      out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 874 CTUD CTUD block
  editors=STL sets=TESSALY stl=874 and=874 or=874 lad=-1 fbd=-1
  opcode=0xFE91 format=E cat=1048576 ieccat=1048576 exec=4 exp=0
  par Cxxx   in    CTU|CTD|CTUD|WORD      C                                        word   SIGNED
  par CU     in    PF                     -                                        none   BOOL
  par CD     in    PF                     -                                        none   BOOL
  par R      in    PF                     -                                        none   BOOL
  par LD     in    PF                     -                                        none   BOOL
  par PV     in    INT                    I|Q|M|SM|V|S|L|T|C|AI|AC|CONST|IND       word   SIGNED
  par QU     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par QD     out   BOOL                   I|Q|M|V|S|L                              bit    BOOL
  par CV     out   INT                    I|Q|M|SM|V|S|L|T|C|AQ|AC|IND             word   SIGNED

sig 900 SLEN STR_LEN function
  editors=LAD|FBD sets=TESSALY|IEC stl=915 and=915 or=915 lad=900 fbd=900
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=11 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 901 SCPY STR_CPY function
  editors=LAD|FBD sets=TESSALY|IEC stl=916 and=916 or=916 lad=901 fbd=901
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=11 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 902 SSCPY SSCPY function
  editors=LAD|FBD sets=TESSALY|IEC stl=917 and=917 or=917 lad=902 fbd=902
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=13 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 903 SCAT STR_CAT function
  editors=LAD|FBD sets=TESSALY|IEC stl=918 and=918 or=918 lad=903 fbd=903
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=11 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    inout STRING                 V|L|IND                                  string STRING qual=-9

sig 904 SFND STR_FIND function
  editors=LAD|FBD sets=TESSALY|IEC stl=919 and=919 or=919 lad=904 fbd=904
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=12 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 905 CFND CHR_FIND function
  editors=LAD|FBD sets=TESSALY|IEC stl=920 and=920 or=920 lad=905 fbd=905
  opcode=- format=- cat=32768 ieccat=32768 exec=1 exp=12 flags=eno
  par EN     in    PF                     -                                        none   BOOL
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par ENO    out   PF                     -                                        none   BOOL
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 915 SLEN STR_LEN function
  editors=STL sets=TESSALY stl=915 and=915 or=915 lad=900 fbd=900
  opcode=0xFE92 format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 916 SCPY STR_CPY function
  editors=STL sets=TESSALY stl=916 and=916 or=916 lad=901 fbd=901
  opcode=0xFE93 format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 917 SSCPY SSCPY function
  editors=STL sets=TESSALY stl=917 and=917 or=917 lad=902 fbd=902
  opcode=0xFE94 format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par INDX   in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par N      in    BYTE                   I|Q|M|SM|V|S|L|AC|CONST|IND              byte   UNSIGNED
  par OUT    out   STRING                 V|L|IND                                  string STRING qual=-9

sig 918 SCAT STR_CAT function
  editors=STL sets=TESSALY stl=918 and=918 or=918 lad=903 fbd=903
  opcode=0xFE9A format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN     in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    inout STRING                 V|L|IND                                  string STRING qual=-9

sig 919 SFND STR_FIND function
  editors=STL sets=TESSALY stl=919 and=919 or=919 lad=904 fbd=904
  opcode=0xFE96 format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 920 CFND CHR_FIND function
  editors=STL sets=TESSALY stl=920 and=920 or=920 lad=905 fbd=905
  opcode=0xFE97 format=J cat=32768 ieccat=1048576 exec=1 exp=0 flags=eno
  par IN1    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par IN2    in    STRING                 V|L|IND|CONST                            string STRING qual=-8
  par OUT    inout BYTE                   I|Q|M|SM|V|S|L|AC|IND                    byte   UNSIGNED

sig 960 DB_B DB_B function
  editors=- sets=TESSALY stl=960 and=960 or=960 lad=-1 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1048576 exec=0 exp=0
  par VALUE  in    BYTE|USINT|CHAR|BOOL   CONST                                    byte   UNSIGNED

sig 961 DB_W DB_W function
  editors=- sets=TESSALY stl=961 and=961 or=961 lad=-1 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1048576 exec=0 exp=0
  par VALUE  in    WORD|INT|UINT          CONST                                    word   SIGNED

sig 962 DB_D DB_D function
  editors=- sets=TESSALY stl=962 and=962 or=962 lad=-1 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1048576 exec=0 exp=0
  par VALUE  in    DWORD|DINT|UDINT|REAL|TIME CONST                                    dword  SIGNED

sig 963 DB_X DB_X function
  editors=- sets=TESSALY stl=963 and=963 or=963 lad=-1 fbd=-1
  opcode=- format=- cat=1048576 ieccat=1048576 exec=0 exp=0
  par VALUE  in    STRING|CHAR            CONST                                    string STRING qual=-8

sig 1001 CALL CALL function
  editors=LAD|FBD|STL sets=TESSALY|IEC stl=1001 and=1001 or=1001 lad=1001 fbd=1001
  opcode=0xD5 format=G cat=524288 ieccat=524288 exec=4 exp=15
  par SBR    in    SBR                    SBR                                      word   UNSIGNED

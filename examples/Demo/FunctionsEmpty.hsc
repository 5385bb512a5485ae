HelpScribble project file.
8
...
0
1
Data model of the Halverin application


Copyright (c) Corvane
TRUE
0x0409 English (United States)

2
BrowseButtons()
RegisterRoutine("hlpext.dll","Keywords","S")
1
logo.bmp
FALSE
Output
TRUE
PNG
16777215
0
16711680
8388736
255

TRUE
FALSE
TRUE
-1
-1
640
480
TRUE
FALSE
2
TRUE
FALSE
Contents
Contents of
Index
Index of
Next page
Previous page
FALSE

0
1
main="Data model",(0,0,1023,1023),0,(255,255,255),(192,192,192),f2
0
0
1
:Title Data model
1
Halverin
1
Arial
0
8
0
B
0
0
0
0
0
0

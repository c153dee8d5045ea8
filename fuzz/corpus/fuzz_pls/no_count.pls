[playlist]
file2 = /b.mp3
File1=file:///a%20b.mp3
Title1 = A
Length1=3.5
NumberOfEntries=7
Version=2

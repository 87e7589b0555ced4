<?xml version="1.0" encoding="GB2312"?>
<DefaultList><PlayerList><LIST Path="/音乐/歌.mp3" Title="歌" Artist="" Url="0" Ltime="0.5"/></PlayerList></DefaultList>
